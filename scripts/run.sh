#!/usr/bin/env bash
# Installs what is missing, builds Brindle and runs its main job on the paths given: prints the
# QR code text of each image.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
if [ $# -eq 0 ]; then
  echo "usage: scripts/run.sh IMAGE_OR_FOLDER..." >&2
  exit 2
fi
files=()
for p in "$@"; do
  if [ -d "$p" ]; then
    while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$p" -maxdepth 1 -type f -print0 | sort -z)
  else
    files+=("$p")
  fi
done
exec "$root/build/native/vornik/vornik-read" "${files[@]}"
