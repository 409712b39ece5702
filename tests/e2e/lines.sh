# Lists as operators have them in the real program: started with a file on
# its command line, then each sample file of tests/data (GBK, UTF-8, UTF-8
# with its mark, UTF-16LE, LF line ends) chosen in the real dialog, a column
# pasted with Ctrl+V from the clipboard (xclip) and a file dropped on the
# main window through XDND (xdnd_drop). lines.py reads the windows over
# AT-SPI and each barcode off a screenshot with zbarimg and ZXingReader.
# Needs: QUOBIX_TEST_DATA, QUOBIX_XDND_DROP.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
: "${QUOBIX_TEST_DATA:?the sample files}" "${QUOBIX_XDND_DROP:?the xdnd_drop tool}"

work=$(mktemp -d)
started=()  # pids, in the order of starting
trap 'stop_started; rm -rf "$work"' EXIT
start_accessibility_buses "$work"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$QUOBIX_PROGRAM" "$QUOBIX_TEST_DATA/lines_gbk_crlf.txt" 2>"$work/program.log" &
started+=($!)

begun=$SECONDS
PYTHONPATH=$here /usr/bin/python3 "$here/lines.py" "$QUOBIX_TEST_DATA" "$work" "$QUOBIX_XDND_DROP" ||
  { sed 's/^/program: /' "$work/program.log" >&2; fail "lists as operators have them (see above)"; }
echo "lists as operators have them: $((SECONDS - begun)) s"
