#!/usr/bin/env bash
# Installs what is missing, builds Brindle and starts it. Brindle needs a display; without one this
# says so and points to brindle-cli, which runs the same renames from the command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
# QT_QPA_PLATFORM chosen by hand (offscreen, vnc, ...) is the caller's own display.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<EOF
Brindle needs a display, and this session has none (neither DISPLAY nor WAYLAND_DISPLAY is set).
Without one, rename from the command line with brindle-cli:
  $root/build/cli/brindle-cli --help
EOF
  exit 1
fi
exec "$root/build/host/Brindle" "$@"
