# The canvases of the real program as assistive tools read them, through
# AT-SPI: a private session bus with the accessibility bus and its registry,
# Qt's accessibility bridge always on, and accessible_names.py reading and
# driving both windows. Every process started here is ended by its pid,
# together with whatever the buses started on their own (found by parent
# pid).
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
started=()  # pids, in the order of starting
trap 'stop_started; rm -rf "$work"' EXIT
start_accessibility_buses "$work"

printf 'AB\r\nabc\r\n\r\nCD\r\n' >"$work/lines.txt"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$QUOBIX_PROGRAM" 2>"$work/program.log" &
started+=($!)

/usr/bin/python3 "$here/accessible_names.py" "$work/lines.txt" ||
  { sed 's/^/program: /' "$work/program.log" >&2; fail "accessible names (see above)"; }
