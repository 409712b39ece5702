#!/usr/bin/env bash
# Installs what is missing, builds the program (and the decoder its
# screenshot is checked with, tests/tools/decode_barcode) and starts it; the
# tests and benchmarks are left to ./scripts/test.sh. Without a display it
# runs on a virtual one (Xvfb), types a sample text into the main window and
# saves a screenshot of the window to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

# The compilers and libraries, what the screenshot without a display takes
# (Xvfb, xdotool, ImageMagick, the fonts) and the desktops the build's
# configuration looks for; the sanitizers and packaging tools are the
# tests' (test.sh).
quobix_install_dependencies build tests desktop
quobix_configure_and_build build quobix7-barcode decode_barcode

program=build/quobix7-barcode
screenshot=build/screenshot.png
sample='QUOBIX7-2026'

if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  exec "$program"
fi
[ -n "${DISPLAY:-}" ] && echo "The display $DISPLAY does not answer."
echo "No display: running on a virtual one (Xvfb)."

# The helpers of the end-to-end tests drive the virtual display.
export QUOBIX_PROGRAM=$program QUOBIX_DECODE=build/tests/tools/decode_barcode
source tests/e2e/lib.sh
start_program_on_xvfb

type_into_main_window "$window" "$sample"
if screenshot_showing "$window" "$screenshot" "$sample" "${mainCanvas[@]}"; then
  echo "Typed \"$sample\"; a screenshot of the main window is in $screenshot"
else
  import -window "$window" "$screenshot"
  echo "Typed \"$sample\" but no barcode showed within 5 s; a screenshot of the main window is in $screenshot" >&2
  exit 1
fi
