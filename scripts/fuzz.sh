#!/usr/bin/env bash
# Builds the decoder's per-format libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzzes each in turn.
# Usage: scripts/fuzz.sh [SECONDS] [FORMAT...]   (default 600 seconds each; formats: all of
# jpeg png tiff webp gif bmp_tga raw heif located). The seeds are tests/fuzz/corpus/FORMAT; each target's
# grown corpus stays in build-fuzz/corpus/FORMAT and its findings in build-fuzz/findings/FORMAT.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(jpeg png tiff webp gif bmp_tga raw heif located)
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build-fuzz" \
  -DBRINDLE_FUZZ=ON -DBRINDLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the libraries the decoder calls, not ours, as in the test suite.
export LSAN_OPTIONS="suppressions=$root/tests/fixtures/lsan.supp"
for format in "${formats[@]}"; do
  work="$root/build-fuzz/corpus/$format"
  findings="$root/build-fuzz/findings/$format"
  mkdir -p "$work" "$findings"
  echo "== fuzz_$format for $seconds s"
  (cd "$findings" && "$root/build-fuzz/tests/fuzz/fuzz_$format" -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$work" "$root/tests/fuzz/corpus/$format")
done
