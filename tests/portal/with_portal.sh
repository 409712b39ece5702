#!/usr/bin/env bash
# with_portal.sh COMMAND...: runs COMMAND against the real desktop portal
# frontend on a private session bus, with the test desktop of
# shortcuts_backend.py behind it (generation from QUOBIX_PORTAL_GENERATION).
# QUOBIX_PORTAL_DESKTOP chooses what stands on the bus:
#   shortcuts  the frontend and the test desktop (the default)
#   none       the frontend with a desktop that offers no global shortcuts
#   absent     no portal at all
# COMMAND sees DBUS_SESSION_BUS_ADDRESS of that bus, XDG_SESSION_TYPE=wayland,
# and QUOBIX_PORTAL_FRONTEND and QUOBIX_PORTAL_FRONTEND_PID, so that it can
# end the frontend and start it again. Every process started here is ended
# by its own pid; every wait is bounded.
set -u
here=$(cd "$(dirname "$0")" && pwd)
frontend=${QUOBIX_PORTAL_FRONTEND:-/usr/libexec/xdg-desktop-portal}
desktop=${QUOBIX_PORTAL_DESKTOP:-shortcuts}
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
interfaces=org.freedesktop.impl.portal.GlobalShortcuts
[ "$desktop" = none ] && interfaces=org.freedesktop.impl.portal.Inhibit
mkdir -p "$run/portals"
cat > "$run/portals/quobixtest.portal" <<PORTAL
[portal]
DBusName=org.freedesktop.impl.portal.desktop.quobixtest
Interfaces=$interfaces;
UseIn=quobixtest
PORTAL
export XDG_DESKTOP_PORTAL_DIR=$run/portals XDG_CURRENT_DESKTOP=quobixtest
touch "$run/backend.log" "$run/frontend.log"

if [ "$desktop" != absent ]; then
  /usr/bin/python3 "$here/shortcuts_backend.py" 2>"$run/backend.log" &
  pids+=($!)
  wait_owner org.freedesktop.impl.portal.desktop.quobixtest || exit 1
  G_MESSAGES_DEBUG=all "$frontend" --verbose --replace >"$run/frontend.log" 2>&1 &
  pids+=($!)
  export QUOBIX_PORTAL_FRONTEND=$frontend QUOBIX_PORTAL_FRONTEND_PID=$!
  wait_owner org.freedesktop.portal.Desktop || exit 1
fi

XDG_SESSION_TYPE=wayland "$@" &
pids+=($!)
wait "${pids[-1]}"
rc=$?
[ $rc -eq 0 ] || show_logs
exit $rc
