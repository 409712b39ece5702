# The check of scans in the real program: a scanner keyboard of its own
# scans into another X client that holds the focus (hotkey_focus_client),
# and batch_scan.py drives and reads the batch window over AT-SPI, as
# accessible_names.sh does. One run of the program for every case.
# Needs: QUOBIX_FOCUS_CLIENT, QUOBIX_TYPE_KEYS.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
: "${QUOBIX_FOCUS_CLIENT:?the X client that holds the focus}" "${QUOBIX_TYPE_KEYS:?the type_keys tool}"

work=$(mktemp -d)
started=()  # pids, in the order of starting
trap 'stop_started; rm -rf "$work"' EXIT
start_accessibility_buses "$work"

printf 'ORDER 001\r\nCD 22\r\nEF 33\r\n' >"$work/lines.txt"
"$QUOBIX_FOCUS_CLIENT" >"$work/client.log" 2>/dev/null &
started+=($!)
retry_for 10 grep -q '^window:' "$work/client.log" || fail "the focus client did not show its window"
client=$(sed -n 's/^window://p' "$work/client.log")

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$QUOBIX_PROGRAM" 2>"$work/program.log" &
started+=($!)

begun=$SECONDS
PYTHONPATH=$here /usr/bin/python3 "$here/batch_scan.py" "$work/lines.txt" "$client" "$work/client.log" \
  "$QUOBIX_TYPE_KEYS" || { sed 's/^/program: /' "$work/program.log" >&2; fail "the check of scans (see above)"; }
echo "the check of scans: $((SECONDS - begun)) s"
