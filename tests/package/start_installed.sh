#!/usr/bin/env bash
# start_installed.sh ROOT DISPLAY: a customize hook of mmdebstrap. Starts the
# installed program inside ROOT on the host's X server DISPLAY, finds its
# window from the host, and ends it.
source "$(dirname "$0")/../e2e/lib.sh"
root=$1
export DISPLAY=$2

[ -x "$root/usr/bin/quobix7-barcode" ] || fail "start_installed: /usr/bin/quobix7-barcode is not installed"
# Brought by Depends: Qt's Chinese texts and a font with Chinese glyphs.
[ -f "$root/usr/share/qt6/translations/qtbase_zh_CN.qm" ] || fail "start_installed: no qtbase_zh_CN.qm"
chroot "$root" fc-list :lang=zh family | grep -q . || fail "start_installed: no font with Chinese glyphs"
# And Qt's Wayland plugin, so a Wayland session runs it natively.
compgen -G "$root/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null ||
  fail "start_installed: no Qt Wayland plugin (qt6-wayland)"
log=$(mktemp)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -f "$log"' EXIT

# chroot and env exec the program: $pid is the program's own. A clean
# environment, as a desktop session of the new system would give.
chroot "$root" /usr/bin/env -i DISPLAY="$DISPLAY" HOME=/root LANG=C.UTF-8 PATH=/usr/bin:/bin \
  /usr/bin/quobix7-barcode >"$log" 2>&1 &
pid=$!

found=""
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "start_installed: the program ended at start"; }
  found=$(xdotool search --onlyvisible --name 'Vendral' 2>/dev/null | head -1 || true)
  [ -n "$found" ] && break
  sleep 0.1
done
[ -n "$found" ] || { cat "$log" >&2; fail "start_installed: no window of the installed program within 15 s"; }
echo "start_installed: window $found: $(xwininfo -id "$found" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
