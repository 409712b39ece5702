# The real program on screens of 125 % and 150 %, as KDE Plasma on X11 asks
# Qt for them (QT_SCREEN_SCALE_FACTORS): for each scale, the main window
# shows a short text and the longest it holds, and the batch window a short
# line and the longest it holds. A screenshot of each window decodes with
# zbarimg and with ZXingReader to the text, and the row through its bars is
# exact: every bar and space a whole number of modules of whole device
# pixels, with at least 10 modules of light on each side within the window.
# Then, on a screen cut into two monitors of 125 % and 150 %, the main window
# is moved from one to the other while it shows a symbol, and shows the same
# symbol, exact, at the new scale. Prints a table of every result.
# Needs: zbarimg, ZXingReader, xrandr, python3.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

mainTexts=(A 'QUOBIX7 CODE-128 #42/AZ09_')
batchLines=(A ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456)
title='Vendral'

work=$(mktemp -d)
program=""
secondServer=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; [ -n "$secondServer" ] && kill "$secondServer" 2>/dev/null; rm -rf "$work"' EXIT
printf '%s\r\n' "${batchLines[@]}" >"$work/lines.txt"
export XDG_RUNTIME_DIR=$work/runtime NO_AT_BRIDGE=1
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# device N: N pixels of the windows' layouts in device pixels at $scale,
# rounded down.
device() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 1e-9 }'; }
# click_in ID X Y: a click at layout coordinates of the window's client area.
click_in() { click_at "$1" "$(device "$2")" "$(device "$3")"; }


results=()
failures=0
# check ID WHAT TEXT ROW [MODULE_WIDTH]: waits up to 5 s until a screenshot
# of the window decodes to TEXT with both decoders, then reads device row ROW
# through its bars (bar_row.py, with the module width it must have if given)
# and records the outcome.
check() {
  local window=$1 what=$2 expected=$3 row=$4 moduleWidth=${5:-} zbar=- zxing=- bars="" shot=$work/shot.png deadline
  local modules=$((11 * (${#expected} + 2) + 13))
  deadline=$((${EPOCHREALTIME/./} + 5000000))
  while :; do
    import -window "$window" "$shot"
    zbar=$(zbarText "$shot")
    zxing=$(zxingText "$shot")
    bars=$(python3 "$here/bar_row.py" "$shot" "$row" "$modules" $moduleWidth) && barsExact=yes || barsExact=no
    if [ "$zbar" = "$expected" ] && [ "$zxing" = "$expected" ] && [ "$barsExact" = yes ]; then break; fi
    ((${EPOCHREALTIME/./} < deadline)) || break
    sleep 0.2
  done
  local zbarResult=yes zxingResult=yes
  [ "$zbar" = "$expected" ] || zbarResult="no ($zbar)"
  [ "$zxing" = "$expected" ] || zxingResult="no ($zxing)"
  if [ "$zbarResult" != yes ] || [ "$zxingResult" != yes ] || [ "$barsExact" != yes ]; then
    failures=$((failures + 1))
    cp "$shot" "$work/failed-$failures.png"
  fi
  local size
  size=$(identify -format '%wx%h' "$shot")
  results+=("| $scale | $what | $size | ${#expected} | $zbarResult | $zxingResult | $barsExact: ${bars%%$'\n'*} |")
}

# start_program SCALES: the program with QT_SCREEN_SCALE_FACTORS=SCALES; sets
# program and main.
start_program() {
  QT_SCREEN_SCALE_FACTORS=$1 "$QUOBIX_PROGRAM" &
  program=$!
  main=$(wait_for_window "$title")
  settle 0.5
}

stop_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=""
}

for scale in 1.25 1.5; do
  start_program "$scale"
  read -r width height < <(xdotool getwindowgeometry --shell "$main" | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h}')
  [ "$width" = "$(device 364)" ] || fail "at $scale the main window is $width device pixels wide, expected $(device 364)"

  click_in "$main" 120 180
  for text in "${mainTexts[@]}"; do
    xdotool key ctrl+a BackSpace
    xdotool type --delay 10 "$text"
    check "$main" main "$text" "$(device 80)"
  done

  click_in "$main" 306 180
  batchWindow() { xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -vx "$main" | tail -1 || true; }
  hasBatchWindow() { [ -n "$(batchWindow)" ]; }
  retry_for 10 hasBatchWindow || fail "批量条码 opened no batch window at $scale"
  batch=$(batchWindow)
  settle 0.5
  click_in "$batch" 84 297
  dialog=$(wait_for_window '^(Open|打开)$')
  dialogFocused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; }
  retry_for 5 dialogFocused || xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  enter_file_name "$work/lines.txt"
  dialogClosed() { [ -z "$(xdotool search --onlyvisible --name '^(Open|打开)$' 2>/dev/null)" ]; }
  retry_for 10 dialogClosed || fail "the file dialog did not close on Return at $scale"
  settle 0.5
  click_in "$batch" 356 297
  for i in "${!batchLines[@]}"; do
    ((i == 0)) || xdotool key space
    check "$batch" batch "${batchLines[i]}" "$(device 80)"
  done
  stop_program
done

# One screen cut into two monitors side by side, 125 % on the left and 150 %
# on the right (Qt takes each RandR monitor as a screen): a server of its
# own, since monitors stay set up on the server.
firstDisplay=$DISPLAY
start_second_server() {
  xvfb_pid=""
  start_xvfb "$work/xvfb2.log" 2048x768x24 || return 1
  secondServer=$xvfb_pid
}
moved=""
if command -v xrandr >/dev/null && start_second_server; then
  xrandr --setmonitor left 1024/270x768/200+0+0 screen >/dev/null 2>&1 &&
    xrandr --setmonitor right 1024/270x768/200+1024+0 none >/dev/null 2>&1 || moved="no monitors"
  if [ -z "$moved" ] && [ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ]; then
    start_program "left=1.25;right=1.5"
    # "AB12": 79 modules, 4 device pixels each at 125 % (455 / 99), 5 at
    # 150 % (546 / 99).
    scale=1.25
    text=AB12
    click_in "$main" 120 180
    xdotool type --delay 10 "$text"
    check "$main" "main, left monitor" "$text" "$(device 80)" 4
    # Qt 6.4 on X11 keeps the window's size in device pixels when it changes
    # screens; a window manager that knows the scales gives it the size of
    # its layout at the new scale, as here.
    xdotool windowmove "$main" 1200 200
    settle 1
    scale=1.5
    xdotool windowsize "$main" "$(device 364)" "$(device 211)"
    check "$main" "main, moved right" "$text" "$(device 80)" 5
    stop_program
    moved=yes
  else
    moved="the server keeps no two monitors"
  fi
  kill "$secondServer" 2>/dev/null || true
  wait "$secondServer" 2>/dev/null || true
  secondServer=""
  export DISPLAY=$firstDisplay
else
  moved="no second server or no xrandr"
fi

echo "| scale | window | screenshot | length | zbarimg | ZXingReader | row through the bars |"
echo "|---|---|---|---:|---|---|---|"
printf '%s\n' "${results[@]}"
[ "$moved" = yes ] || echo "moving between monitors not checked: $moved"
if ((failures > 0)); then
  if [ -n "${QUOBIX_BUILD_DIR:-}" ]; then
    mkdir -p "$QUOBIX_BUILD_DIR/scaled_screens"
    cp "$work"/failed-*.png "$QUOBIX_BUILD_DIR/scaled_screens/"
  fi
  fail "$failures screenshots were not exact or did not decode"
fi
