#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice, in the normal build
# and in the AddressSanitizer + UndefinedBehaviorSanitizer build, both with warnings as errors,
# and checks the sources' format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

run_suite() {
  local dir=$1
  shift
  echo "== building $dir"
  "$root/scripts/build.sh" "$dir" "$@"
  echo "== testing $dir"
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j "$(nproc)"
}

run_suite "$root/build" -DBRINDLE_WERROR=ON
echo "== checking the format of the sources"
cmake --build "$root/build" --target format-check
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$root/build-sanitize" -DBRINDLE_SANITIZE=ON -DBRINDLE_BENCH=OFF -DBRINDLE_WERROR=ON
echo "== all tests passed in both builds, and the sources are formatted"
