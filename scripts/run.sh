#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display
# it runs on a virtual one and saves a screenshot to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies
quobix_configure_and_build build

program=build/quobix7-barcode
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

echo "No display: running on a virtual one (Xvfb)."
Xvfb :97 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$program_pid" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=:97
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$program" &
program_pid=$!
sleep 2
import -window root build/screenshot.png
echo "Screenshot saved to build/screenshot.png"
