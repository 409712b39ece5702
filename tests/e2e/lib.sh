# Sourced by the end-to-end tests, scripts/run.sh and scripts/screenshots.sh.
# Each test runs under its own X server (with_xvfb.sh starts one on a free
# display); these helpers drive real windows.
# Needs: QUOBIX_PROGRAM (the program), QUOBIX_DECODE (decode_barcode).
set -euo pipefail
# start_xvfb: the X server of a test's own.
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The windows' layout in client coordinates: rectangles as x y width height,
# click points as x y inside the control.
mainEdit=(16 160 208 40)      # 编辑框1 of the main window
mainCanvas=(16 40 328 80)     # 画板1 of the main window
mainEditClick=(120 180)       # inside 编辑框1
batchButton=(306 180)         # 按钮1 "批量条码" of the main window
batchCanvas=(16 24 408 112)   # 画板1 of the batch window
chooseButton=(84 297)         # 按钮1 "选择文件" of the batch window
startButton=(356 297)         # 按钮3 "确定开始" of the batch window
startButtonArea=(308 281 96 32)  # inside 按钮3, border left out: caption black when enabled

# type_into_main_window ID TEXT: clicks into the edit box of the main window
# and types TEXT; every change redraws the canvas above it.
type_into_main_window() {
  click_at "$1" "${mainEditClick[@]}"
  xdotool type --delay 20 "$2"
}

# wait_for_window NAME -> prints the id of the first visible window whose
# title matches NAME, waiting up to 10 s.
wait_for_window() {
  local name=$1 id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named '$name'"
}

# other_window MAIN -> the id of a visible window of the program other than
# the main window MAIN (the batch window), or nothing.
other_window() { xdotool search --onlyvisible --name 'Vendral' 2>/dev/null | grep -vx "$1" | tail -1 || true; }

# open_batch_window MAIN [SECONDS] -> clicks 批量条码 in the main window MAIN
# and prints the id of the batch window it opens, waiting up to SECONDS
# (default 10).
open_batch_window() {
  local main=$1
  click_at "$main" "${batchButton[@]}"
  has_other_window() { [ -n "$(other_window "$main")" ]; }
  retry_for "${2:-10}" has_other_window || fail "批量条码 opened no batch window"
  other_window "$main"
}

# window_origin ID -> prints "X Y" of the window's client area on the screen.
window_origin() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

# click_at ID X Y: a click at client coordinates of the window.
click_at() {
  local origin
  origin=$(window_origin "$1")
  set -- "$1" "$2" "$3" $origin
  xdotool mousemove --sync $(($4 + $2)) $(($5 + $3)) click 1
}

# decode_region ID X Y W H -> the text of the barcode in that client rectangle.
decode_region() {
  local shot origin
  shot=$(mktemp --suffix=.png)
  origin=$(window_origin "$1")
  set -- "$1" "$2" "$3" "$4" "$5" $origin
  import -window root "$shot"
  "$QUOBIX_DECODE" "$shot" $(($6 + $2)) $(($7 + $3)) "$4" "$5" || { rm -f "$shot"; return 1; }
  rm -f "$shot"
}

# visible NAME -> the ids of the visible windows whose title matches NAME.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

# focused ID: whether the window has the keyboard focus.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# settle: let the program handle what was sent.
settle() { sleep "${1:-0.4}"; }

# enter_file_name PATH: the focused file dialog's name box takes PATH, then
# Return. The path is pasted whole: typed a key at a time, the box's
# completer, reading the folder, can take keys meant for the box, the
# Return among them, and the dialog then stays open.
enter_file_name() {
  settle 0.5
  printf '%s' "$1" | xclip -selection clipboard
  xdotool key ctrl+a ctrl+v
  settle 0.3
  xdotool key Return
}

# retry_for SECONDS COMMAND...: runs the command until it succeeds, 0.1 s
# apart; returns 1 when it still fails after SECONDS. The time is measured,
# not the tries counted: a screenshot and a decode take a good part of a
# second.
retry_for() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@" >/dev/null 2>&1; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.1
  done
}

# darkest_in ID X Y W H -> the darkest grey (0-255) in that client rectangle
# of the window, from a screenshot. An enabled button draws its caption
# black, a disabled one grey.
darkest_in() {
  local origin
  origin=$(window_origin "$1")
  set -- "$1" "$2" "$3" "$4" "$5" $origin
  import -window root png:- | convert - -crop "$4x$5+$(($6 + $2))+$(($7 + $3))" +repage \
    -colorspace gray -format '%[fx:round(minima.r*255)]' info:
}

# start_program_on_xvfb: an X server of its own (start_xvfb) and the program
# ($QUOBIX_PROGRAM) on it, for the scripts that drive it outside ctest. Sets
# work (a scratch folder), pid and window (the main window's id); on exit the
# program and the server are stopped and $work and every path in
# cleanup_paths removed.
start_program_on_xvfb() {
  work=$(mktemp -d)
  xvfb_pid="" pid=""
  trap stop_program_on_xvfb EXIT
  start_xvfb "$work/xvfb.log"
  "$QUOBIX_PROGRAM" &
  pid=$!
  window=$(wait_for_window 'Vendral')
}

stop_program_on_xvfb() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work" ${cleanup_paths[@]+"${cleanup_paths[@]}"}
}

# screenshot_showing ID FILE EXPECTED X Y W H: once the canvas in that client
# rectangle of the window decodes to EXPECTED (waiting up to 5 s), the
# window's client area into FILE as a PNG without time stamps, so an
# unchanged window gives an unchanged file. Without the decoder it waits a
# second instead. Returns 1, saving nothing, when the canvas never shows it.
screenshot_showing() {
  local window=$1 file=$2 expected=$3
  shift 3
  canvasShows() { [ "$(decode_region "$window" "$@" 2>/dev/null)" = "$expected" ]; }
  if [ -x "$QUOBIX_DECODE" ]; then
    retry_for 5 canvasShows "$@" || return 1
  else
    settle 1
  fi
  mkdir -p "$(dirname "$file")"
  import -window "$window" png:- | convert - -strip "$file"
}

# make_work_dir: a scratch folder in $work, removed on exit, when the program
# whose process id is in $pid (if set by then) is also killed.
make_work_dir() {
  work=$(mktemp -d)
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
}

# zbarText IMAGE, zxingText IMAGE: the text each decoder reads off an
# image as a Code 128 symbol; "-" when it finds nothing.
zbarText() {
  local text
  text=$(zbarimg -q --raw --nodbus -Sdisable -Scode128.enable "$1" 2>/dev/null) || { echo -; return; }
  echo "$text"
}
zxingText() {
  local text
  text=$(ZXingReader -format Code128 -bytes "$1" 2>/dev/null) || true
  [ -n "$text" ] && echo "$text" || echo -
}

# start_accessibility_buses WORK: a private session bus with the
# accessibility bus and its registry, as assistive tools find them, for the
# tests that read the program over AT-SPI; settings in memory, no dconf.
# Their pids go into the array `started`; stop_started ends them, with
# whatever the buses started on their own (found by parent pid).
start_accessibility_buses() {
  local work=$1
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
}

# stop_started: ends every process in `started`, newest first, each after
# its descendants.
stop_started() {
  local i pids=()
  descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
      descendants "$child"
      echo "$child"
    done
  }
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pids+=($(descendants "${started[i]}") "${started[i]}")
  done
  [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
  return 0
}
