#!/usr/bin/env bash
# with_kwin.sh COMMAND...: runs COMMAND on a headless KDE Plasma desktop of
# its own: a private session bus, KWin on a virtual screen with software
# rendering (it hosts the global shortcut service), the KDE portal desktop
# and the real portal frontend, with a HOME and XDG_RUNTIME_DIR of their own.
# COMMAND sees DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
# HOME and XDG_SESSION_TYPE=wayland of that desktop. Every process started
# here is ended by its own pid; every wait is bounded.
set -u
kwin=${QUOBIX_KWIN:-/usr/bin/kwin_wayland}
kde_portal=${QUOBIX_KDE_PORTAL:-/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde}
frontend=${QUOBIX_PORTAL_FRONTEND:-/usr/libexec/xdg-desktop-portal}
run=$(mktemp -d -t quobix-kwin.XXXXXX)
source "$(dirname "$0")/private_bus.sh"
show_logs() {
  local log
  for log in kwin kde_portal frontend; do echo "--- $log ---"; grep -v '^$' "$run/$log.log" | tail -25; done
}

for program in "$kwin" "$kde_portal" "$frontend"; do
  [ -x "$program" ] || { echo "missing: $program"; exit 1; }
done

mkdir -p "$run/runtime" "$run/home" "$run/bin"
chmod 700 "$run/runtime"
export XDG_RUNTIME_DIR=$run/runtime HOME=$run/home XDG_CONFIG_HOME=$run/home/.config
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
unset DISPLAY

# Debian's KWin carries a file capability that a container cannot grant, so
# its exec fails; a copy has none. KWin only runs under a name that ends in
# kwin_wayland.
cp "$kwin" "$run/bin/kwin_wayland"

start_private_bus "$run/runtime/bus" || exit 1

# The test client may use the fake keyboard only without the permission checks.
export WAYLAND_DISPLAY=quobix-kwin
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=Q "$run/bin/kwin_wayland" --virtual --no-lockscreen \
  --no-kactivities --socket "$WAYLAND_DISPLAY" --width 1024 --height 768 >"$run/kwin.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { echo "KWin did not come up"; show_logs; exit 1; }
wait_owner org.kde.kglobalaccel 30 || exit 1

QT_QPA_PLATFORM=wayland "$kde_portal" >"$run/kde_portal.log" 2>&1 &
pids+=($!)
wait_owner org.freedesktop.impl.portal.desktop.kde 30 || exit 1
"$frontend" --verbose >"$run/frontend.log" 2>&1 &
pids+=($!)
wait_owner org.freedesktop.portal.Desktop 30 || exit 1

"$@" &
pids+=($!)
wait "${pids[-1]}"
rc=$?
[ $rc -eq 0 ] || show_logs
exit $rc
