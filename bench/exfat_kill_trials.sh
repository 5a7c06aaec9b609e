#!/usr/bin/env bash
# kill -9 during the renames of a run on an exFAT card mounted through FUSE, where the kernel
# refuses the no-replace flag and every rename goes through an empty placeholder; then --undo.
# Prints for each trial where the journal stood when the run was killed, whether an empty file
# stood on the card after the kill and after the undo, the undo's exit status, and whether every
# name came back with its contents (sha256); then the totals.
# Usage: bench/exfat_kill_trials.sh BUILD_DIR [TRIALS [FILES]]; by default 20 trials of 240 files.
# Needs root, exfatprogs, exfat-fuse and a build with tests (its fake decoder reads "code:TEXT" from
# a file's first line, so the run's time goes to the renames).
set -euo pipefail
build=$(cd "${1:?usage: bench/exfat_kill_trials.sh BUILD_DIR [TRIALS [FILES]]}" && pwd)
trials=${2:-20}
files=${3:-240}
cli=$build/cli/brindle-cli
for tool in mkfs.exfat mount.exfat-fuse losetup mountpoint sha256sum; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 0; }
done
[[ -w /dev/fuse ]] || { echo "skipped: /dev/fuse cannot be opened" >&2; exit 0; }
[[ -x $cli && -e $build/tests/support/fakevornik/libvornik.so ]] ||
  { echo "build brindle-cli and fake_vornik in $build first" >&2; exit 2; }

work=$(mktemp -d)
card=$work/card
loop=
cleanup() {
  mountpoint -q "$card" && umount "$card"
  [[ -n $loop ]] && losetup -d "$loop"
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s 128M "$work/card.img"
mkfs.exfat "$work/card.img" >/dev/null
loop=$(losetup -f --show "$work/card.img")
mkdir "$card"
mount.exfat-fuse "$loop" "$card" 2>/dev/null

export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
export LD_LIBRARY_PATH=$build/tests/support/fakevornik
unset BRINDLE_FAKE_VORNIK_TABLE BRINDLE_FAKE_VORNIK_LOG
runs=$XDG_STATE_HOME/brindle/runs

# The photographs, made once: a card every twelfth file, 2 to 8 KB each.
mkdir "$work/photos"
for ((i = 1; i <= files; i++)); do
  name=$(printf 'IMG_%04d.JPG' "$i")
  if (((i - 1) % 12 == 0)); then header="code:Child-$(((i - 1) / 12 + 1))"; else header="photo $i"; fi
  { echo "$header"; head -c $((2000 + RANDOM % 6000)) /dev/urandom; } >"$work/photos/$name"
done
(cd "$work/photos" && sha256sum -- * | sort) >"$work/original.sha256"

# The kind of the journal's last line: where the run stood when it was killed.
last_kind() {
  local line kind
  line=$(tail -n 1 "$1")
  for kind in intent placeholder placed done failed end; do
    [[ $line == *"\"$kind\":"* ]] && { echo "$kind"; return; }
  done
  echo other
}

placeholders_seen=0 placeholders_left=0 restored_all=0 undo_ok=0 ended_first=0
printf 'trial\tkilled after\tjournal stood at\tempty file after kill\tundo exit\tempty file after undo\tevery name restored (sha256)\n'
for ((t = 1; t <= trials; t++)); do
  rm -rf "${card:?}"/* "$XDG_STATE_HOME"
  cp "$work/photos"/* "$card/"
  # Killed once the journal holds a random number of intents, at whatever step that rename is.
  target=$((1 + RANDOM % (files * 3 / 4)))
  "$cli" --template '{qr} {seq:3}' "$card" >/dev/null 2>"$work/run.err" &
  pid=$!
  journal=
  while kill -0 "$pid" 2>/dev/null; do
    [[ -z $journal ]] && journal=$(ls "$runs"/*.jsonl 2>/dev/null | head -n 1 || true)
    if [[ -n $journal ]] && (($(grep -c '"intent":' "$journal" || true) >= target)); then
      kill -9 "$pid" 2>/dev/null || true
      break
    fi
    sleep 0.002
  done
  wait "$pid" 2>/dev/null || true
  intents=$(grep -c '"intent":' "$journal" || true)
  stood=$(last_kind "$journal")
  [[ $stood == end ]] && ended_first=$((ended_first + 1))
  empty_after_kill=$(find "$card" -type f -empty | wc -l)
  set +e
  "$cli" --undo "$journal" >"$work/undo.out" 2>"$work/undo.err"
  undo_exit=$?
  set -e
  empty_after_undo=$(find "$card" -type f -empty | wc -l)
  if (cd "$card" && sha256sum -- * | sort) | cmp -s - "$work/original.sha256"; then
    restored=yes
    restored_all=$((restored_all + 1))
  else
    restored=no
  fi
  ((empty_after_kill > 0)) && placeholders_seen=$((placeholders_seen + 1))
  ((empty_after_undo > 0)) && placeholders_left=$((placeholders_left + 1))
  ((undo_exit == 0)) && undo_ok=$((undo_ok + 1))
  printf '%d\t%d intents\t%s\t%d\t%d\t%d\t%s\n' "$t" "$intents" "$stood" "$empty_after_kill" \
    "$undo_exit" "$empty_after_undo" "$restored"
  if [[ $restored == no || $empty_after_undo -gt 0 || $undo_exit -ne 0 ]]; then
    sed 's/^/    undo: /' "$work/undo.err"
  fi
done
echo "totals over $trials trials of $files files ($ended_first ended before the kill): an empty" \
  "placeholder after the kill in" \
  "$placeholders_seen, left after --undo in $placeholders_left; --undo exited 0 in $undo_ok;" \
  "every name restored with its contents in $restored_all"
