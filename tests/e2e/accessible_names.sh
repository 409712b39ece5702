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
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}
stop_all() {
  local i pids=()
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pids+=($(descendants "${started[i]}") "${started[i]}")
  done
  [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
  rm -rf "$work"
}
trap stop_all EXIT

# No dconf or other desktop services: settings in memory.
export GSETTINGS_BACKEND=memory

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>"$work/bus.log" &
started+=($!)
retry_for 10 test -s "$work/bus" || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/launcher.log" &
started+=($!)
a11yBus() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | grep -q unix; }
retry_for 10 a11yBus || { cat "$work/launcher.log" >&2; fail "the accessibility bus did not start"; }
/usr/libexec/at-spi2-registryd 2>"$work/registry.log" &
started+=($!)

printf 'AB\r\nabc\r\n\r\nCD\r\n' >"$work/lines.txt"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$QUOBIX_PROGRAM" 2>"$work/program.log" &
started+=($!)

/usr/bin/python3 "$here/accessible_names.py" "$work/lines.txt" ||
  { sed 's/^/program: /' "$work/program.log" >&2; fail "accessible names (see above)"; }
