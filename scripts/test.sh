#!/usr/bin/env bash
# Installs what is missing, then builds and runs the test suite three times: the whole suite in
# the normal build and in the AddressSanitizer + UndefinedBehaviorSanitizer build, and the tests
# whose work crosses threads (the core, brindle-cli, concurrent decoder calls) in the
# ThreadSanitizer build; and checks the sources' format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# run_suite DIR "CTEST OPTIONS" [CMAKE -D OPTIONS...]
run_suite() {
  local dir=$1 selection=$2
  shift 2
  echo "== building $dir"
  "$root/scripts/build.sh" "$dir" "$@"
  echo "== testing $dir"
  # shellcheck disable=SC2086 # the selection is a list of ctest options
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j "$(nproc)" $selection
}

run_suite "$root/build" ""
echo "== checking the format of the sources"
cmake --build "$root/build" --target format-check
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$root/build-sanitize" "" -DBRINDLE_SANITIZE=ON -DBRINDLE_BENCH=OFF
# The screen runs on one thread; the thread build holds only what runs on several.
run_suite "$root/build-tsan" "-L core|cli|threads" -DBRINDLE_SANITIZE=thread -DBRINDLE_BENCH=OFF
echo "== all tests passed in the three builds, and the sources are formatted"
