#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display
# it runs on a virtual one (Xvfb), types a sample text into the main window
# and saves a screenshot of the window to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies
quobix_configure_and_build build

program=build/quobix7-barcode
screenshot=build/screenshot.png
sample='QUOBIX7-2026'

if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  exec "$program"
fi
[ -n "${DISPLAY:-}" ] && echo "The display $DISPLAY does not answer."
echo "No display: running on a virtual one (Xvfb)."

work=$(mktemp -d)
xvfb="" pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd: Xvfb picks a free display number and writes it once it accepts
# clients, so neither a fixed number nor a guess at the start-up time is
# needed.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start." >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start within 10 s." >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

"$program" &
pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name 'Vendral' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "The program ended before its window showed." >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "The main window did not show within 10 s." >&2; exit 1; }

# Click into the edit box (client x 16, y 160, 208 x 40) and type; every
# change redraws the barcode on the canvas above it (client x 16, y 40,
# 328 x 80).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 120)) $((Y + 180)) click 1
xdotool type --delay 20 "$sample"
canvasHasBars() {
  import -window "$window" png:- | convert - -crop 328x80+16+40 +repage -colorspace gray \
    -format '%[fx:minima.r < 0.2]' info:
}
drawn=""
for _ in $(seq 50); do
  [ "$(canvasHasBars 2>/dev/null)" = 1 ] && drawn=yes && break
  sleep 0.1
done

import -window "$window" "$screenshot"
if [ -n "$drawn" ]; then
  echo "Typed \"$sample\"; a screenshot of the main window is in $screenshot"
else
  echo "Typed \"$sample\" but no barcode showed within 5 s; a screenshot of the main window is in $screenshot" >&2
  exit 1
fi
