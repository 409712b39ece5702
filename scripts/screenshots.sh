#!/usr/bin/env bash
# Makes the screenshots of the README on a virtual display of its own, so
# they do not depend on the desktop they are made on:
#   docs/images/main-window.png   the main window with a typed text;
#   docs/images/batch-window.png  the batch window showing line 1 of a small
#                                 sample file, chosen through the file dialog.
# Each is cropped to the window's client area and read back with the
# screenshot decoder of the tests before it is kept.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build=${1:-build}
quobix_install_dependencies
quobix_configure_and_build "$build"

export QUOBIX_PROGRAM=$build/quobix7-barcode QUOBIX_DECODE=$build/tests/tools/decode_barcode
source tests/e2e/lib.sh

images=docs/images
# Eleven characters give the main canvas (328 px) two pixels per module, and
# thirteen the batch canvas (408 px).
typedText='QUOBIX7-001'
sampleLines=(QX7-2026-0001 QX7-2026-0002 QX7-2026-0003)

# The path shows in the batch window, so it is a fixed one rather than a
# random temporary name.
sampleFolder=/tmp/quobix7-sample
sampleFile=$sampleFolder/labels.txt
cleanup_paths=("$sampleFolder")

# save WINDOW FILE EXPECTED X Y W H: the window's client area into FILE,
# once the canvas rectangle decodes to EXPECTED.
save() {
  screenshot_showing "$@" || fail "the canvas of $2 does not show '$3'"
  echo "$2"
}

start_program_on_xvfb
main=$window

# The main window: click into the edit box, type; every change redraws.
type_into_main_window "$main" "$typedText"
save "$main" "$images/main-window.png" "$typedText" "${mainCanvas[@]}"

# The batch window: 批量条码, then 选择文件 and the path typed into the file
# dialog, then 确定开始 once loading the file has enabled it.
mkdir -p "$sampleFolder"
printf '%s\r\n' "${sampleLines[@]}" >"$sampleFile"
batch=$(open_batch_window "$main")
click_at "$batch" "${chooseButton[@]}"
wait_for_window '^(Open|打开)$' >/dev/null
xdotool type --delay 5 "$sampleFile"
xdotool key Return
startEnabled() { (($(darkest_in "$batch" "${startButtonArea[@]}") < 64)); }
retry_for 10 startEnabled || fail "确定开始 was not enabled by choosing the file"
click_at "$batch" "${startButton[@]}"
save "$batch" "$images/batch-window.png" "${sampleLines[0]}" "${batchCanvas[@]}"
