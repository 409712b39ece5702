# Every barcode of the real program scans off the screen under real window
# managers, whose frames and shadows are dark lines close to the canvas: for
# each window manager, on a white and on a black desktop, the main window
# shows texts of 1 to 26 characters and the batch window steps through lines
# of 0 to 33 characters; a screenshot of the window, its frame and 40 px of
# the desktop around it, with nothing added, must decode with zbarimg and
# with ZXingReader to the text (the empty line with zbarimg alone: ZXing
# reads no symbol without data). Prints a table of every result; fails when
# one decoder misses one text.
# Needs: openbox, xfwm4 (with xfconfd and a session bus of its own), metacity,
# xsetroot, zbarimg, ZXingReader.
source "$(dirname "$0")/lib.sh"

# QUOBIX_WINDOW_MANAGERS narrows the run to some of them, for a quick look.
windowManagers=(${QUOBIX_WINDOW_MANAGERS:-openbox xfwm4 metacity})
desktops=(white black)
mainTexts=(A AB ABC QUOBIX7-01 'QUOBIX7 CODE-128 #42/AZ09_')
batchLines=('' A AB ABC ABCD ABCDE 12345678 QX7-2026-0001/ABCDEF ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456)
title='Vendral'
edit=(16 160 208 40)   # 编辑框1 of the main window
batchButton=(306 180)  # 按钮1 "批量条码" of the main window
chooseButton=(84 297)  # 按钮1 "选择文件" of the batch window
startButton=(356 297)  # 按钮3 "确定开始"
border=40              # px of desktop kept around the frame

work=$(mktemp -d)
# Every process this test starts, by its own id; ended in reverse order.
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# stop PID: ends one process of ours and forgets it.
stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local kept=() p
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  pids=("${kept[@]}")
}

# The window managers keep their settings and caches in the scratch folder,
# and GTK ones talk to no accessibility bus or settings daemon.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

printf '%s\r\n' "${batchLines[@]}" >"$work/lines.txt"

wmRunning() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_window_manager NAME: starts it (xfwm4 with a session bus and xfconfd
# of its own) and waits until it has taken the screen.
start_window_manager() {
  local name=$1
  xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
  if [ "$name" = xfwm4 ]; then
    # xfwm4 reads its settings through xfconfd on the session bus and will
    # not start without; both are started here rather than by bus
    # activation, so each is ended by its own id.
    local address=$work/bus.address xfconfd
    : >"$address"
    dbus-daemon --session --nofork --print-address=5 5>"$address" >"$work/dbus.log" 2>&1 &
    pids+=($!)
    retry_for 10 test -s "$address" || fail "the session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$address")
    xfconfd=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -1)
    [ -x "$xfconfd" ] || fail "xfconfd not found"
    "$xfconfd" >"$work/xfconfd.log" 2>&1 &
    pids+=($!)
    retry_for 10 dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
      org.freedesktop.DBus.GetNameOwner string:org.xfce.Xfconf || fail "xfconfd did not take its bus name"
  fi
  "$name" >"$work/$name.log" 2>&1 &
  wm=$!
  pids+=($wm)
  retry_for 15 wmRunning || { cat "$work/$name.log" >&2; fail "$name did not take the screen"; }
  # Let it finish setting up (theme, compositor) before windows map.
  settle 1
}

stop_window_manager() {
  local i rest
  # The window manager first, then what it talked to, newest first.
  stop "$wm"
  rest=("${pids[@]}")
  for ((i = ${#rest[@]} - 1; i >= 0; i--)); do stop "${rest[i]}"; done
  unset DBUS_SESSION_BUS_ADDRESS
}

# client_rectangle ID -> "X Y W H" of the window's client area on the screen.
# xwininfo, not xdotool: under a reparenting window manager xdotool adds the
# client's offset in its frame once more.
client_rectangle() {
  xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2}
    /^ *Width/{w=$2} /^ *Height/{h=$2} END{print x+0, y+0, w+0, h+0}'
}

# frame_rectangle ID -> "X Y W H" of the window with its frame on the screen.
frame_rectangle() {
  local extents left=0 right=0 top=0 bottom=0 x y w h
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
  if [ -n "$extents" ]; then IFS=', ' read -r left right top bottom <<<"$extents"; fi
  read -r x y w h < <(client_rectangle "$1")
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# click_in ID X Y: a click at client coordinates of the window.
click_in() {
  local x y w h
  read -r x y w h < <(client_rectangle "$1")
  xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
}

hasFrame() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

# shoot ID FILE: the window, its frame and $border px of desktop around it,
# clipped to the screen, as it shows now.
shoot() {
  local x y w h sw sh left top right bottom
  read -r x y w h < <(frame_rectangle "$1")
  read -r sw sh < <(xdotool getdisplaygeometry)
  left=$((x - border < 0 ? 0 : x - border)) top=$((y - border < 0 ? 0 : y - border))
  right=$((x + w + border > sw ? sw : x + w + border)) bottom=$((y + h + border > sh ? sh : y + h + border))
  import -window root png:- | convert - -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$2"
}


results=()
failures=0
# check ID WHAT TEXT: waits up to 4 s for the window to decode to TEXT with
# both decoders (zbarimg alone for the empty text) and records the outcome.
check() {
  local window=$1 what=$2 expected=$3 zbar=- zxing=- deadline shot=$work/shot.png
  deadline=$((${EPOCHREALTIME/./} + 4000000))
  while :; do
    shoot "$window" "$shot"
    zbar=$(zbarText "$shot")
    [ -n "$expected" ] && zxing=$(zxingText "$shot")
    if [ "$zbar" = "$expected" ] && { [ -z "$expected" ] || [ "$zxing" = "$expected" ]; }; then break; fi
    ((${EPOCHREALTIME/./} < deadline)) || break
    sleep 0.2
  done
  local zbarResult=yes zxingResult=yes
  [ "$zbar" = "$expected" ] || zbarResult="no ($zbar)"
  if [ -z "$expected" ]; then
    zxingResult="n/a"
  elif [ "$zxing" != "$expected" ]; then
    zxingResult="no ($zxing)"
  fi
  [ "$zbarResult" = yes ] && [[ "$zxingResult" = yes || "$zxingResult" = n/a ]] || {
    failures=$((failures + 1))
    cp "$shot" "$work/failed-$failures.png"
  }
  results+=("| $wmName | $desktop | $what | ${#expected} | \"$expected\" | $zbarResult | $zxingResult |")
}

started=$SECONDS

for wmName in "${windowManagers[@]}"; do
  start_window_manager "$wmName"
  for desktop in "${desktops[@]}"; do
    xsetroot -solid "$desktop"
    "$QUOBIX_PROGRAM" &
    program=$!
    pids+=($program)
    main=$(wait_for_window "$title")
    retry_for 10 hasFrame "$main" || fail "$wmName gave the main window no frame"
    settle 0.5

    click_in "$main" $((edit[0] + 20)) $((edit[1] + edit[3] / 2))
    for text in "${mainTexts[@]}"; do
      xdotool key ctrl+a BackSpace
      xdotool type --delay 10 "$text"
      check "$main" main "$text"
    done

    click_in "$main" "${batchButton[@]}"
    batchWindow() { visible "$title" | grep -vx "$main" | tail -1 || true; }
    hasBatchWindow() { [ -n "$(batchWindow)" ]; }
    retry_for 10 hasBatchWindow || fail "批量条码 opened no batch window under $wmName"
    batch=$(batchWindow)
    retry_for 10 hasFrame "$batch" || fail "$wmName gave the batch window no frame"
    settle 0.5
    click_in "$batch" "${chooseButton[@]}"
    dialog=$(wait_for_window '^(Open|打开)$')
    dialogFocused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; }
    retry_for 5 dialogFocused || xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    enter_file_name "$work/lines.txt"
    dialogClosed() { [ -z "$(visible '^(Open|打开)$')" ]; }
    retry_for 10 dialogClosed || fail "the file dialog did not close on Return under $wmName"
    settle 0.5
    click_in "$batch" "${startButton[@]}"
    for i in "${!batchLines[@]}"; do
      ((i == 0)) || xdotool key space
      check "$batch" batch "${batchLines[i]}"
    done
    stop "$program"
  done
  stop_window_manager
done

echo "| window manager | desktop | window | length | text | zbarimg | ZXingReader |"
echo "|---|---|---|---:|---|---|---|"
printf '%s\n' "${results[@]}"
echo "$((SECONDS - started)) s"
if ((failures > 0)); then
  # Keep the screenshots of the misses where the caller can look at them.
  if [ -n "${QUOBIX_BUILD_DIR:-}" ]; then
    mkdir -p "$QUOBIX_BUILD_DIR/window_manager_scan"
    cp "$work"/failed-*.png "$QUOBIX_BUILD_DIR/window_manager_scan/"
  fi
  fail "$failures texts did not decode"
fi
