#!/usr/bin/env bash
# The Windows program (64-bit) under Wine, on an Xvfb of its own: the lines
# as operators have them. Text files of every common encoding and line end,
# a column pasted from the clipboard, a file dropped on a window or named on
# the command line, and the canvas cleared when a new list is loaded.
#
#   e2e_lines.sh BUILD_DIR SCENARIO
#
# Scenarios: files, paste, clear, drop, cmdline.
# Every process started here is ended by its pid; the Wine prefix is the
# tests' own (the e2e one), and only its wineserver is stopped.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: e2e_lines.sh BUILD_DIR SCENARIO}" && pwd)
scenario=${2:?usage: e2e_lines.sh BUILD_DIR SCENARIO}
program=$build/win32/quobix7-barcode.exe
probe_exe=$build/tests/win32/quobix_win32_probe.exe
samples=$root/tests/data/lines

: "${QUOBIX_WINE_CACHE:=$build/wine}"
QUOBIX_WINE_CACHE=$QUOBIX_WINE_CACHE/e2e
source "$here/wine_env.sh"
source "$root/tests/support/xvfb.sh"

work=$(mktemp -d -t quobix-win32-lines.XXXXXX)
windows_work="Z:${work//\//\\}"
pids=()
xvfb_pid=""
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  quobix_wine_stop
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [[ -n ${QUOBIX_KEEP_E2E:-} ]]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap finish EXIT

failures=0
pass() { echo "ok: $*"; }
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # NAME ACTUAL EXPECTED
  if [[ $2 == "$3" ]]; then pass "$1"; else fail "$1: got [$2], expected [$3]"; fi
}

probe() { "$quobix_wine" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }

# wait_for TENTHS COMMAND...: until the command succeeds.
wait_for() {
  local tries=$1
  shift
  for ((; tries > 0; --tries)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

start_display() {
  start_xvfb "$work/xvfb.log" 1024x768x24
  quobix_wine_prefix
}

# start_program [ARGUMENT...]: the program, with its arguments, until its
# main window shows.
start_program() {
  "$quobix_wine" "$program" "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  probe wait $main_class 60 >/dev/null || { fail "the main window did not show"; exit 1; }
}

# Children in creation order: the main window's, then the batch window's.
main_class=Quobix7MainWindow
batch_class=Quobix7BatchWindow
main_edit=3
main_button=2
main_canvas=5
batch_start=1
batch_open=2
batch_choose=3
batch_path=4
batch_line=6
batch_canvas=7

batch_shown() { probe wait $batch_class 0; }
open_batch_window() {
  probe click $main_class $main_button
  probe wait $batch_class 20 >/dev/null || { fail "the batch window did not show"; exit 1; }
}

# make_file NAME BYTES: a file of the bytes (printf %b), its Windows path.
make_file() {
  printf '%b' "$2" >"$work/$1"
  echo "$windows_work\\$1"
}
windows_path() { echo "Z:${1//\//\\}"; }

start_enabled() { [ "$(probe controls $batch_class | awk -F'\t' '$1=="control"{i++; if (i==2) print $8}')" = 1 ]; }
path_box() { probe text $batch_class $batch_path; }
# The result label read back with GetWindowTextW.
label_text() { probe caption $batch_class $batch_line; }

# loaded PATH_BOX_TEXT: the load is over once the start button is enabled
# (the path box is written first).
loaded() {
  wait_for 50 test "$(path_box)" = "$1" || { fail "the path box never showed $1: [$(path_box)]"; return 1; }
  wait_for 50 start_enabled || { fail "the start button was not enabled after loading $1"; return 1; }
}

choose_file() {  # WINDOWS_PATH
  probe click $batch_class $batch_choose
  probe choose "$1" 20 >"$work/dialog.txt" || { fail "no open-file dialog"; return 1; }
  loaded "$1"
}

# box_says TEXT ICON: a message box shows TEXT (icon 1: the error icon);
# OK is pressed.
box_says() {
  local seen
  seen=$(probe box 10 || true)
  expect_eq "message box $1" "$seen" "$(printf '%s\t%s\t%s' '信息：' "$2" "$1")"
  probe ok >/dev/null || true
  wait_for 50 bash -c "! '$quobix_wine' '$probe_exe' box 0 >/dev/null 2>&1" || fail "the box did not close"
}
no_box() { expect_eq "no message box $1" "$(probe box 1 || true)" "none"; }

press() {  # KEY: one press at a hand's pace
  xdotool key "$1"
  sleep 0.4
}

# shot CLASS CANVAS_INDEX NAME: the client area of the window from the
# screen, and the canvas's middle row as runs of dark pixels.
shot() {
  local class=$1 canvas=$2 name=$3 x y w h cx cy clientW clientH
  read -r x y w h < <(probe rect "$class" "$canvas")
  read -r cx cy < <(probe controls "$class" | awk -v c="$canvas" -F'\t' '$1=="control"{i++; if (i-1==c) print $3, $4}')
  read -r clientW clientH < <(probe controls "$class" | awk -F'\t' '$1=="client"{print $2, $3}')
  import -window root -crop "${clientW}x${clientH}+$((x - cx))+$((y - cy))" +repage "$work/$name.png"
  convert "$work/$name.png" -crop "${w}x1+${cx}+$((cy + h / 2))" +repage -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 && $0 ~ /#[0-3][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]/ { n++ } END { print n + 0 }' \
      >"$work/$name.dark"
}

# decoded NAME: what zbarimg and ZXingReader read off the shot, one line.
decoded() {
  local zbar zxing
  zbar=$(zbarimg -q --raw --nodbus "$work/$1.png" 2>/dev/null | head -1 || true)
  zxing=$(ZXingReader -fast "$work/$1.png" 2>/dev/null | sed -n 's/^Text: *"\(.*\)"$/\1/p' | head -1 || true)
  [[ -n $zxing ]] || zxing=$(ZXingReader -noscale "$work/$1.png" 2>/dev/null | sed -n 's/^Text: *//p' | tr -d '"' | head -1 || true)
  echo "$zbar|$zxing"
}

# shows_barcode NAME TEXT: the batch canvas holds the bars of TEXT, as both
# decoders read them, and the result label says TEXT.
shows_barcode() {
  shot $batch_class $batch_canvas "$1"
  expect_eq "$1: both decoders read the bars" "$(decoded "$1")" "$2|$2"
  expect_eq "$1: the label" "$(label_text)" "$2"
}

# blank_canvas NAME: no dark pixel on the canvas's middle row, the label
# empty.
blank_canvas() {
  shot $batch_class $batch_canvas "$1"
  expect_eq "$1: the canvas is blank" "$(cat "$work/$1.dark")" 0
  expect_eq "$1: the label is empty" "$(label_text)" ""
}

# steps_through NAME LINE...: start, then Space after each line, shows each
# line in turn (a line starting with "!" is refused: the label shows the
# rest, no bars), and Space at the end says 没有了.
steps_through() {
  local name=$1 n=0 line
  shift
  probe click $batch_class $batch_start
  for line in "$@"; do
    n=$((n + 1))
    ((n == 1)) || press space
    if [[ $line == !* ]]; then
      wait_for 50 test "$(label_text)" = "${line#!}" || true
      expect_eq "$name line $n: the label" "$(label_text)" "${line#!}"
      shot $batch_class $batch_canvas "$name-$n"
      expect_eq "$name line $n: no bars" "$(decoded "$name-$n")" "|"
    else
      wait_for 50 test "$(label_text)" = "$line" || true
      shows_barcode "$name-$n" "$line"
    fi
  done
  press space
  box_says 没有了 1
}

# Each scenario below.

case $scenario in
files | paste | clear | drop | cmdline) "scenario_$scenario" ;;
*)
  echo "e2e_lines.sh: no scenario $scenario" >&2
  exit 2
  ;;
esac
if ((failures)); then
  echo "e2e_lines.sh $scenario: $failures check(s) failed" >&2
  exit 1
fi
echo "e2e_lines.sh $scenario: all checks passed"
