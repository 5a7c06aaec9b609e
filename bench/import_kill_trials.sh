#!/usr/bin/env bash
# kill -9 at random points of an import into two destinations, then the same import again: each
# trial kills brindle-cli --import once a random number of the copies stand under their names,
# resumes it, and checks that both destinations hold exactly the card's files, each a true copy
# (sha256), with no temporary file left, and that the card is unchanged.
# Usage: bench/import_kill_trials.sh BUILD_DIR CARD_FOLDER [TRIALS]; 20 trials by default.
# Reads through the build's stand-in decoder, so that the time goes to the copies: every file is
# copied under its own name.
set -eu  # no pipefail: find fails on a destination not made yet, and counts 0
build=$(cd "${1:?usage: bench/import_kill_trials.sh BUILD_DIR CARD_FOLDER [TRIALS]}" && pwd)
card=$(cd "${2:?usage: bench/import_kill_trials.sh BUILD_DIR CARD_FOLDER [TRIALS]}" && pwd)
trials=${3:-20}
cli=$build/cli/brindle-cli
[[ -x $cli && -e $build/tests/support/fakevornik/libvornik.so ]] ||
  { echo "build brindle-cli and fake_vornik in $build first" >&2; exit 2; }
export LD_LIBRARY_PATH=$build/tests/support/fakevornik

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
digests() { (cd "$1" && find . -type f -exec sha256sum {} + | sort -k2); }
contents() { (cd "$1" && find . -type f -exec sha256sum {} + | cut -d' ' -f1 | sort); }
before=$(digests "$card")
files=$(find "$card" -type f | wc -l)
copies=$((files * 2))
whole=0
for trial in $(seq 1 "$trials"); do
  rm -rf "$work"/{d1,d2,state}
  export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/state
  target=$((RANDOM % (copies - 1) + 1))
  "$cli" --import "$card" --to "$work/d1" --backup "$work/d2" >/dev/null 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    named=$(find "$work/d1" "$work/d2" -type f ! -name ".*" 2>/dev/null | wc -l)
    ((named >= target)) && break
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  named=$(find "$work/d1" "$work/d2" -type f ! -name ".*" 2>/dev/null | wc -l)
  parts=$(find "$work/d1" "$work/d2" -name ".*.part" 2>/dev/null | wc -l)
  status=0
  "$cli" --import "$card" --to "$work/d1" --backup "$work/d2" >/dev/null 2>"$work/resume.err" ||
    status=$?
  left=$(find "$work/d1" "$work/d2" -name ".*" -type f | wc -l)
  if [[ $status == 0 && $(contents "$work/d1") == $(contents "$card") &&
        $(contents "$work/d2") == $(contents "$card") && $left == 0 ]]; then
    whole=$((whole + 1)); verdict=whole
  else
    verdict="NOT WHOLE (exit $status, $left hidden files)"
  fi
  echo "trial $trial: killed at $named of $copies copies named, $parts partial; resumed:" \
       "$(tail -1 "$work/resume.err" | sed 's/^brindle-cli: //'); $verdict"
done
[[ $(digests "$card") == "$before" ]] && echo "the card is unchanged" || echo "THE CARD CHANGED"
echo "$whole of $trials trials whole"
