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
samples=$root/tests/data

: "${QUOBIX_WINE_CACHE:=$build/wine}"
QUOBIX_WINE_CACHE=$QUOBIX_WINE_CACHE/e2e
source "$here/e2e_lib.sh" lines

# start_program [ARGUMENT...]: the program, with its arguments, until its
# main window shows.
start_program() {
  places=()
  "$quobix_wine" "$program" "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  probe wait $main_class 60 >/dev/null || { fail "the main window did not show"; exit 1; }
}


batch_shown() { probe wait $batch_class 0; }

windows_path() { echo "Z:${1//\//\\}"; }

path_box() { probe text $batch_class $batch_path; }
# The result label read back with GetWindowTextW.
label_text() { probe caption $batch_class $batch_line; }

# loaded PATH_BOX_TEXT: the load is over once the start button is enabled
# (the path box is written first).
loaded() {
  wait_for 50 shows "$1" path_box || { fail "the path box never showed $1: [$(path_box)]"; return 1; }
  wait_for 50 start_enabled || { fail "the start button was not enabled after loading $1"; return 1; }
}

choose_file() {  # WINDOWS_PATH
  probe click $batch_class $batch_choose
  probe choose "$1" 20 >"$work/dialog.txt" || { fail "no open-file dialog"; return 1; }
  loaded "$1"
}

# After a box, the keyboard back to the batch window, as a click on it
# would: the closed box left the X focus on no window.
after_box() {
  probe wait $batch_class 0 >/dev/null && focus_window $batch_class
  return 0
}


press() {  # KEY: one press at a hand's pace
  xdotool key "$1"
  sleep 0.4
}

# shot CLASS CANVAS_INDEX NAME: the client area of the window from the
# screen, and the count of dark pixels on the canvas's middle row. The
# window's place is measured once: the windows are not moved here.
declare -A places=()
shot() {
  local class=$1 canvas=$2 name=$3 x y w h cx cy clientW clientH
  if [[ -z ${places[$class]:-} ]]; then
    read -r x y w h < <(probe rect "$class" "$canvas")
    probe controls "$class" >"$work/controls.txt"
    read -r cx cy < <(awk -v c="$canvas" -F'\t' '$1=="control"{i++; if (i-1==c) print $3, $4}' "$work/controls.txt")
    read -r clientW clientH < <(awk -F'\t' '$1=="client"{print $2, $3}' "$work/controls.txt")
    places[$class]="$clientW $clientH $((x - cx)) $((y - cy)) $w $h $cx $cy"
  fi
  read -r clientW clientH x y w h cx cy <<<"${places[$class]}"
  import -window root -crop "${clientW}x${clientH}+$x+$y" +repage "$work/$name.png"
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
      wait_for 50 shows "${line#!}" label_text || true
      expect_eq "$name line $n: the label" "$(label_text)" "${line#!}"
      shot $batch_class $batch_canvas "$name-$n"
      expect_eq "$name line $n: no bars" "$(decoded "$name-$n")" "|"
    else
      wait_for 50 shows "$line" label_text || true
      shows_barcode "$name-$n" "$line"
    fi
  done
  press space
  box_says 没有了 1
}

# The five lines of every sample file (tests/data/make_lines.py): line 3 is
# Chinese, refused with its label readable.
sample_lines=("ORDER 001" "P-2024-17" "!条码测试" "XY 42" "LAST.5")

# Each file of the table loads as five lines, chosen in the dialog; the
# dialog offers every file after the text files.
scenario_files() {
  start_display
  start_program
  open_batch_window
  local file
  for file in gbk_crlf utf8_crlf utf8_bom_crlf utf16le_bom_crlf utf8_lf; do
    choose_file "$(windows_path "$samples/lines_$file.txt")" || continue
    steps_through "$file" "${sample_lines[@]}"
  done
  # The text files' filter first and selected, then every file.
  expect_eq "the dialog's filters" "$(sed -n 's/^filter\t//p' "$work/dialog.txt")" 文本文件（*.txt）
  expect_eq "the filters offered" "$(sed -n 's/^filters\t//p' "$work/dialog.txt" | tr '\n' ' ')" \
    "文本文件（*.txt） 所有文件（*.*） "
}

# put_on_clipboard BYTES: the text (printf %b, UTF-8) on the clipboard as
# CF_UNICODETEXT, put there by another program.
put_on_clipboard() {
  printf '%b' "$1" >"$work/clip.txt"
  probe setclip "$windows_work\\clip.txt" || fail "the probe could not set the clipboard"
}

# right_click CLASS INDEX, left_click CLASS INDEX: a click of that button
# at the child's centre.
click_on() {  # BUTTON CLASS INDEX
  local x y w h
  read -r x y w h < <(probe rect "$2" "$3")
  xdotool mousemove 0 0
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click "$1"
  sleep 0.5
}
right_click() { click_on 3 "$@"; }
left_click() { click_on 1 "$@"; }

paste_key() {
  focus_window $batch_class
  xdotool key ctrl+v
}

# A column copied from a spreadsheet (lines ending in CR LF) pasted with
# Ctrl+V steps as a file does; 粘贴条码清单 of the canvas's menu does the
# same; an empty clipboard or one without text changes nothing and says so;
# 打开文件 says there is no file. In the main window a cell pastes without
# its line end.
scenario_paste() {
  start_display
  start_program
  open_batch_window
  put_on_clipboard 'P001\r\nP002\r\nP003\r\n'
  paste_key
  loaded （剪贴板）
  steps_through ctrl-v P001 P002 P003
  press BackSpace
  wait_for 30 shows P002 label_text || true
  shows_barcode "ctrl-v-back" P002

  # Nothing to paste: the list stays as it was.
  probe clearclip || fail "the probe could not empty the clipboard"
  paste_key
  box_says 剪贴板中没有文字 0
  probe setclipbitmap || fail "the probe could not put a picture on the clipboard"
  paste_key
  box_says 剪贴板中没有文字 0
  put_on_clipboard ''
  paste_key
  box_says 剪贴板中没有文字 0
  expect_eq "an empty clipboard leaves the path box" "$(path_box)" （剪贴板）
  press space
  wait_for 30 shows P003 label_text || true
  expect_eq "an empty clipboard leaves the navigation" "$(label_text)" P003

  probe click $batch_class $batch_open
  box_says 清单来自剪贴板，没有文件可打开 0

  # The menu's last item: a column of one cell, Chinese in UTF-16.
  put_on_clipboard 'Q-1\r\n中文\r\n'
  right_click $batch_class $batch_canvas
  xdotool key Up Return
  loaded （剪贴板）
  steps_through menu Q-1 '!中文'

  # The main window, which the batch window covered: a cell pastes without
  # its line ends, whichever they are (the edit box alone would keep a lone
  # CR).
  probe close $batch_class
  wait_for 50 bash -c "! '$quobix_wine' '$probe_exe' wait $batch_class 0 >/dev/null 2>&1" ||
    fail "the batch window did not close"
  local cell n=0
  for cell in 'P001\r\n' 'P002\r' 'P003\n\n'; do
    n=$((n + 1))
    put_on_clipboard "$cell"
    probe settext $main_class $main_edit ""
    left_click $main_class $main_edit
    xdotool key ctrl+v
    wait_for 30 shows "P00$n" probe text $main_class $main_edit || true
    expect_eq "the cell $cell pasted into the main window" "$(probe text $main_class $main_edit)" "P00$n"
    shot $main_class $main_canvas "main-paste-$n"
    expect_eq "main-paste-$n: both decoders read the bars" "$(decoded "main-paste-$n")" "P00$n|P00$n"
  done
  # A character GBK lacks is pasted as copied, and refused, not drawn as
  # the code of a "?".
  put_on_clipboard 'P\xf0\x9f\x98\x80\r\n'
  probe settext $main_class $main_edit ""
  left_click $main_class $main_edit
  xdotool key ctrl+v
  wait_for 30 shows "P😀" probe text $main_class $main_edit || true
  expect_eq "a character GBK lacks pasted into the main window" "$(probe text $main_class $main_edit)" "P😀"
  shot $main_class $main_canvas main-paste-outside
  expect_eq "main-paste-outside: no bars" "$(decoded main-paste-outside)" "|"
}

# A second file, or a pasted list, clears the canvas and the label until a
# line is shown.
scenario_clear() {
  start_display
  start_program
  open_batch_window
  choose_file "$(make_file first.txt 'FIRST\r\n')"
  probe click $batch_class $batch_start
  wait_for 50 shows FIRST label_text || true
  shows_barcode first FIRST
  choose_file "$(make_file second.txt 'SECOND\r\n')"
  blank_canvas after-second-file
  probe click $batch_class $batch_start
  wait_for 50 shows SECOND label_text || true
  shows_barcode second SECOND
  put_on_clipboard 'PASTED\r\n'
  paste_key
  loaded （剪贴板）
  blank_canvas after-paste
  press space
  wait_for 30 shows PASTED label_text || true
  shows_barcode pasted PASTED
}

# A file dropped on the batch window loads there; one dropped on the main
# window opens the batch window, or loads in the open one; the dialog then
# starts with it.
scenario_drop() {
  start_display
  start_program
  local first second
  first=$(make_file dropped.txt 'DROP 1\r\nDROP 2\r\n')
  second=$(make_file again.txt 'AGAIN\r\n')
  probe drop $main_class "$first" || fail "no drop on the main window"
  probe wait $batch_class 20 >/dev/null || { fail "a drop on the main window opened no batch window"; exit 1; }
  loaded "$first"
  steps_through on-main 'DROP 1' 'DROP 2'
  probe drop $batch_class "$second" || fail "no drop on the batch window"
  loaded "$second"
  blank_canvas after-drop
  steps_through on-batch AGAIN
  probe drop $main_class "$first" || fail "no second drop on the main window"
  loaded "$first"
  probe click $batch_class $batch_choose
  probe cancel 20 >/dev/null || fail "no open-file dialog to cancel"
  loaded "$first"
  steps_through cancelled 'DROP 1' 'DROP 2'
}

# A file on the command line: the main window, and the batch window with
# the file loaded. A file that does not exist loads as an empty one.
scenario_cmdline() {
  start_display
  local path
  path=$(windows_path "$samples/lines_utf16le_bom_crlf.txt")
  start_program "$path"
  probe wait $batch_class 20 >/dev/null || { fail "a file argument opened no batch window"; exit 1; }
  loaded "$path"
  steps_through cmdline "${sample_lines[@]}"
  probe close $batch_class
  probe close $main_class
  wait "$program_pid" || true

  start_program "$windows_work\\missing.txt"
  probe wait $batch_class 20 >/dev/null || { fail "a missing file opened no batch window"; exit 1; }
  loaded "$windows_work\\missing.txt"
  no_box "for a missing file"
  probe click $batch_class $batch_start
  box_says 到头了 0
  probe close $batch_class
  probe close $main_class
  wait "$program_pid" || true

  start_program
  sleep 2
  expect_eq "no argument: no batch window" "$(probe wait $batch_class 0 || echo none)" none
}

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
