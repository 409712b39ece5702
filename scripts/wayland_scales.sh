#!/usr/bin/env bash
# Measures the program on a headless sway at 125, 150 and 175 % on this
# machine's release: as it runs by its own choice, as a native Wayland
# client (QT_QPA_PLATFORM=wayland) and through XWayland
# (QT_QPA_PLATFORM=xcb), texts of 1, 10, 20 and 26 characters, both
# decoders and the rows through the bars; prints the table of
# tests/e2e/wayland_scales.sh. Measures only: it fails when the desktop does
# not come up or the line under quobix.display is wrong, not when a barcode
# does not read (ctest's e2e_wayland_scales fails then where Qt draws at the
# output's scale). Needs root (sway runs as nobody). Screenshots of the cases
# that did not read: build/wayland_scales/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies build tests
quobix_configure_and_build build quobix7-barcode
QUOBIX_PROGRAM=$PWD/build/quobix7-barcode QUOBIX_BUILD_DIR=$PWD/build \
  QUOBIX_WAYLAND_RUNS=${QUOBIX_WAYLAND_RUNS:-own native xwayland} QUOBIX_WAYLAND_EXPECT=measure \
  bash tests/e2e/wayland_scales.sh
