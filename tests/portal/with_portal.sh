#!/usr/bin/env bash
# with_portal.sh COMMAND...: runs COMMAND against the real desktop portal
# frontend on a private session bus, with the test desktop of
# shortcuts_backend.py behind it (generation from QUOBIX_PORTAL_GENERATION).
# COMMAND sees DBUS_SESSION_BUS_ADDRESS of that bus and XDG_SESSION_TYPE=wayland.
# Every process started here is ended by its own pid; every wait is bounded.
set -u
here=$(cd "$(dirname "$0")" && pwd)
frontend=${QUOBIX_PORTAL_FRONTEND:-/usr/libexec/xdg-desktop-portal}
run=$(mktemp -d -t quobix-portal.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
  done
  rm -rf "$run"
}
trap cleanup EXIT
show_logs() {
  echo "--- backend ---"; tail -40 "$run/backend.log"
  echo "--- frontend ---"; grep -v '^$' "$run/frontend.log" | tail -40
}

[ -x "$frontend" ] || { echo "no portal frontend at $frontend"; exit 1; }

# A bus with no service directories: nothing is started behind the test's back.
cat > "$run/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$run/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$run/bus.conf" --nofork --print-address=1 >"$run/bus.addr" 2>"$run/bus.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$run/bus.addr" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$run/bus.addr")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || { echo "the private bus did not start"; cat "$run/bus.log"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS

has_owner() {
  gdbus call --session --timeout 2 -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
wait_owner() {
  for _ in $(seq 150); do has_owner "$1" && return 0; sleep 0.1; done
  echo "nobody took $1 within 15 s"; show_logs; return 1
}

# The frontend picks the desktop whose .portal file names a desktop of
# XDG_CURRENT_DESKTOP.
mkdir -p "$run/portals"
cat > "$run/portals/quobixtest.portal" <<PORTAL
[portal]
DBusName=org.freedesktop.impl.portal.desktop.quobixtest
Interfaces=org.freedesktop.impl.portal.GlobalShortcuts;
UseIn=quobixtest
PORTAL
export XDG_DESKTOP_PORTAL_DIR=$run/portals XDG_CURRENT_DESKTOP=quobixtest

/usr/bin/python3 "$here/shortcuts_backend.py" 2>"$run/backend.log" &
pids+=($!)
wait_owner org.freedesktop.impl.portal.desktop.quobixtest || exit 1
G_MESSAGES_DEBUG=all "$frontend" --verbose --replace >"$run/frontend.log" 2>&1 &
pids+=($!)
wait_owner org.freedesktop.portal.Desktop || exit 1

XDG_SESSION_TYPE=wayland "$@" &
pids+=($!)
wait "${pids[-1]}"
rc=$?
[ $rc -eq 0 ] || show_logs
exit $rc
