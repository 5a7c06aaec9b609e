#!/usr/bin/env bash
# Builds the read path's libFuzzer target with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzzes it. Usage: scripts/fuzz.sh [SECONDS] (default 600).
# New findings and the grown corpus stay in build-fuzz/; the seeds are tests/fuzz/corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build-fuzz" \
  -DBRINDLE_FUZZ=ON -DBRINDLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
work="$root/build-fuzz/corpus"
mkdir -p "$work" "$root/build-fuzz/findings"
cd "$root/build-fuzz/findings"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$root/build-fuzz/tests/fuzz/fuzz_read_qr" -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 "$work" "$root/tests/fuzz/corpus"
