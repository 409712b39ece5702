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
source "$here/private_bus.sh"
show_logs() {
  echo "--- backend ---"; tail -40 "$run/backend.log"
  echo "--- frontend ---"; grep -v '^$' "$run/frontend.log" | tail -40
}

[ -x "$frontend" ] || { echo "no portal frontend at $frontend"; exit 1; }

start_private_bus "$run/bus" || exit 1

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
