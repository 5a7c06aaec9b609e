#!/usr/bin/env bash
# Installs what is missing, then builds and runs the test suite three times, all with warnings as
# errors: the whole suite in the normal build and in the AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the tests of what runs on more than one thread (the core,
# brindle-cli and the decoder's thread contract) in the ThreadSanitizer build. It also checks the
# sources' format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# run_suite BUILD_DIR CTEST_LABELS [cmake -D options...]; empty labels run every test.
run_suite() {
  local dir=$1 labels=$2
  shift 2
  local selection=()
  [[ -n $labels ]] && selection=(-L "$labels")
  echo "== building $dir"
  "$root/scripts/build.sh" "$dir" "$@"
  echo "== testing $dir"
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j "$(nproc)" "${selection[@]}"
}

run_suite "$root/build" "" -DBRINDLE_WERROR=ON
echo "== checking the format of the sources"
cmake --build "$root/build" --target format-check
# The full allocation stacks (Qt has no frame pointers) let tests/fixtures/lsan.supp name Qt's own
# frames; they cost the suite about a tenth more time.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$root/build-sanitize" "" -DBRINDLE_SANITIZE=ON -DBRINDLE_BENCH=OFF -DBRINDLE_WERROR=ON
thread_labels="core|cli|threads"
run_suite "$root/build-tsan" "$thread_labels" -DBRINDLE_SANITIZE=thread -DBRINDLE_BENCH=OFF \
  -DBRINDLE_WERROR=ON -DBRINDLE_TEST_LABELS="$thread_labels"
echo "== all tests passed in the three builds, and the sources are formatted"
