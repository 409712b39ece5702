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
pids=()
cleanup() {
  local i p
  # The last started first: the portals before KWin, KWin before the bus.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for p in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
  done
  rm -rf "$run"
}
trap cleanup EXIT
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

cat >"$run/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$run/runtime/bus</listen>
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
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || { echo "the private bus did not start"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS

has_owner() {
  gdbus call --session --timeout 2 -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
wait_owner() {
  for _ in $(seq 300); do has_owner "$1" && return 0; sleep 0.1; done
  echo "nobody took $1 within 30 s"; show_logs; return 1
}

# The test client may use the fake keyboard only without the permission checks.
export WAYLAND_DISPLAY=quobix-kwin
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=Q "$run/bin/kwin_wayland" --virtual --no-lockscreen \
  --no-kactivities --socket "$WAYLAND_DISPLAY" --width 1024 --height 768 >"$run/kwin.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { echo "KWin did not come up"; show_logs; exit 1; }
wait_owner org.kde.kglobalaccel || exit 1

QT_QPA_PLATFORM=wayland "$kde_portal" >"$run/kde_portal.log" 2>&1 &
pids+=($!)
wait_owner org.freedesktop.impl.portal.desktop.kde || exit 1
"$frontend" --verbose >"$run/frontend.log" 2>&1 &
pids+=($!)
wait_owner org.freedesktop.portal.Desktop || exit 1

"$@" &
pids+=($!)
wait "${pids[-1]}"
rc=$?
[ $rc -eq 0 ] || show_logs
exit $rc
