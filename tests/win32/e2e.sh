#!/usr/bin/env bash
# The Windows program (64-bit) end to end under Wine, on an Xvfb of its own,
# driven from another Wine process (probe.exe) and with xdotool's keys.
#
#   e2e.sh BUILD_DIR SCENARIO
#
# Scenarios: captions, version, screenshots, scaled120, scaled144,
# scaled192, navigation, scanner (with the check of scans), refusal, pictures.
# Every process started here is ended by its pid; the Wine prefix is the
# tests' own, and only its wineserver is stopped.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# The windows' controls as laid out at 96 DPI, one table shared with the
# layout's own test (tests/app/layout_test.cpp).
listings=$root/tests/support
build=$(cd "${1:?usage: e2e.sh BUILD_DIR SCENARIO}" && pwd)
scenario=${2:?usage: e2e.sh BUILD_DIR SCENARIO}
program=$build/win32/quobix7-barcode.exe
probe_exe=$build/tests/win32/quobix_win32_probe.exe

# A prefix apart from the one the unit tests use without a display; the
# scaled scenarios share one of their own, set to their DPI as they start.
: "${QUOBIX_WINE_CACHE:=$build/wine}"
QUOBIX_WINE_CACHE=$QUOBIX_WINE_CACHE/e2e
[[ $scenario == scaled* ]] && QUOBIX_WINE_CACHE=$QUOBIX_WINE_CACHE-scaled
source "$here/e2e_lib.sh" e2e

start_program() {
  "$quobix_wine" "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  probe wait $main_class 60 >/dev/null || { fail "the main window did not show"; exit 1; }
}





# choose_file WINDOWS_PATH: chooses the file in the dialog and waits for its
# load, whose last step enables the start button (the path box is written
# first, so its text alone does not tell that the load is over).
choose_file() {
  probe click $batch_class $batch_choose
  probe choose "$1" 20 >"$work/dialog.txt" || { fail "no open-file dialog"; return 1; }
  wait_for 50 shows "$1" probe text $batch_class $batch_path || { fail "the path box never showed $1"; return 1; }
  wait_for 50 start_enabled || fail "the start button was not enabled after loading $1"
}

label_text() { probe text $batch_class $batch_line; }

start_logger() {
  rm -f "$work/logger.log"
  "$quobix_wine" "$probe_exe" logger "Z:${work//\//\\}\\logger.log" >/dev/null 2>&1 &
  pids+=("$!")
  wait_for 200 grep -q ready "$work/logger.log" || { fail "the logger did not start"; exit 1; }
  focus_logger
}

focus_logger() {
  local window
  window=$(xdotool search --name "probe logger" | head -1)
  probe activate "probe logger"
  xdotool windowfocus --sync "$window"
  sleep 0.3
}

# The keys the logger has received since the mark, as "down 65 char 65 ...".
mark_logger() { logger_mark=$(wc -l <"$work/logger.log"); }
logger_since() { tail -n +"$((logger_mark + 1))" "$work/logger.log" | tr '\n' ' ' | sed 's/ $//'; }

press() {  # KEY: one press at a hand's pace
  xdotool key "$1"
  sleep 0.4
}

scenario_captions() {
  start_display
  start_program
  probe controls $main_class >"$work/main.txt"
  # Typing goes to the edit box from the start.
  xdotool type --delay 80 AB
  wait_for 30 shows AB probe text $main_class $main_edit && pass "typing reaches the edit box" ||
    fail "typing: edit box [$(probe text $main_class $main_edit)]"
  probe settext $main_class $main_edit ""
  # Tab order: the creation order of the visible tab stops, edit box,
  # code128, 批量条码 (the hidden radio button and the canvas are skipped).
  local order="" i
  for i in 1 2 3; do
    xdotool key Tab
    sleep 0.2
    order+="$(probe focus $main_class) "
  done
  expect_eq "Tab order of the main window" "$order" "4 2 3 "
  diff -u "$listings/main_window_controls.txt" "$work/main.txt" && pass "main window controls" ||
    fail "main window controls differ"
  open_batch_window
  probe controls $batch_class >"$work/batch.txt"
  diff -u "$listings/batch_window_controls.txt" "$work/batch.txt" && pass "batch window controls" ||
    fail "batch window controls differ"
  # The main window closed first: the program goes on with the batch
  # window, and ends with exit code 0 when that closes too.
  probe close $main_class
  sleep 1
  kill -0 "$program_pid" 2>/dev/null && pass "running with the batch window alone" || fail "ended with the main window"
  probe close $batch_class
  local status=0
  wait "$program_pid" || status=$?
  expect_eq "exit code when the last window closes" "$status" 0
}

scenario_version() {
  quobix_wine_prefix
  probe version "Z:${program//\//\\}" >"$work/version.txt"
  diff -u "$here/expected_version.txt" "$work/version.txt" && pass "version resource" || fail "version resource differs"
}

# shot CLASS CANVAS_INDEX NAME: the client area of the window, cropped from
# the screen, and the canvas's middle row as runs of dark pixels in client
# columns.
shot() {
  local class=$1 canvas=$2 name=$3 x y w h cx cy
  read -r x y w h < <(probe rect "$class" "$canvas")
  read -r cx cy < <(awk -v c="$canvas" -F'\t' '$1=="control"{i++; if (i-1==c) print $3, $4}' <(probe controls "$class"))
  local clientX=$((x - cx)) clientY=$((y - cy))
  local clientW clientH
  read -r clientW clientH < <(probe controls "$class" | awk -F'\t' '$1=="client"{print $2, $3}')
  import -window root -crop "${clientW}x${clientH}+${clientX}+${clientY}" +repage "$work/$name.png"
  # Dark pixels of the canvas's middle row, in client columns.
  convert "$work/$name.png" -crop "${clientW}x1+0+$((cy + h / 2))" +repage -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 { dark = ($0 ~ /#[0-3][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]/); x = $1;
        if (dark && !inbar) printf "%d-", x; if (!dark && inbar) printf "%d ", x; inbar = dark }
        END { if (inbar) printf "%d ", x + 1; printf "\n" }' >"$work/$name.columns"
  echo "$w"  >/dev/null
}

# check_shot NAME TEXT CLIENT_WIDTH CANVAS_X CANVAS_W CANVAS_H [RATIO]: both
# decoders read the text; the bars are the columns the drawing routine
# gives at that ratio of device pixels to layout pixels (1 when not given),
# in the window's device pixels; every module is the same whole number of
# device pixels; and at least 10 modules of light are left to each side of
# the symbol in the client area.
check_shot() {
  local name=$1 text=$2 ratio=${7:-1}
  local decoded
  decoded=$(zbarimg -q --raw "$work/$name.png" 2>/dev/null | head -1 || true)
  expect_eq "$name: zbarimg reads the text" "$decoded" "$text"
  decoded=$(ZXingReader -fast "$work/$name.png" 2>/dev/null | sed -n 's/^Text: *"\(.*\)"$/\1/p' | head -1 || true)
  [[ -n $decoded ]] || decoded=$(ZXingReader "$work/$name.png" 2>/dev/null | sed -n 's/^Text: *//p' | tr -d '"' | head -1 || true)
  # This ZXingReader aborts (an assertion comparing results) when its pass
  # over the image scaled down finds again a code of wide modules that the
  # full-size pass found; without that pass it reads the code once.
  [[ -n $decoded ]] || decoded=$(ZXingReader -noscale "$work/$name.png" 2>/dev/null | sed -n 's/^Text: *//p' | tr -d '"' | head -1 || true)
  expect_eq "$name: ZXingReader reads the text" "$decoded" "$text"
  expect_eq "$name: bar columns as on Linux" "$(sed 's/ $//' "$work/$name.columns")" \
    "$("$bar_columns" "$text" "$3" "$4" "$5" "$6" "$ratio" | sed 's/ $//')"
  # Set A: 11 modules a character, start, check and stop 35 more; the
  # symbol starts and ends with a bar.
  local clientW quiet
  clientW=$(identify -format '%w' "$work/$name.png")
  quiet=$(tr ' ' '\n' <"$work/$name.columns" | awk -F- -v modules=$((11 * ${#text} + 35)) -v width="$clientW" '
    NF == 2 { if (first == "") first = $1; last = $2 }
    END { if (first == "") { printf "-1"; exit }
          module = (last - first) / modules; left = first / module; right = (width - last) / module
          printf "%d", (left < right ? left : right) }')
  if ((quiet >= 10)); then pass "$name: quiet zones of $quiet modules"; else fail "$name: quiet zone of $quiet modules"; fi
  # Every bar a whole number of modules, every module a whole number of
  # device pixels.
  local uneven
  uneven=$(tr ' ' '\n' <"$work/$name.columns" | awk -F- -v modules=$((11 * ${#text} + 35)) '
    NF == 2 { n++; a[n] = $1; b[n] = $2; if (first == "") first = $1; last = $2 }
    END { if (n == 0) { print "no bars"; exit }
          if ((last - first) % modules) { print "a module of " (last - first) / modules " device pixels"; exit }
          module = (last - first) / modules
          for (i = 1; i <= n; i++) if ((b[i] - a[i]) % module || (a[i] - first) % module) { print "bar " a[i] "-" b[i]; exit } }')
  expect_eq "$name: bars on whole modules of whole device pixels" "$uneven" ""
}

# build_bar_columns: the host's bar_columns, kept in the build folder for the
# next scenario and compiled again when a source of it is newer.
build_bar_columns() {
  bar_columns=$build/tests/win32/bar_columns
  if [[ ! -x $bar_columns || -n $(find "$here/bar_columns.cpp" "$root/base" "$root/symbology" -newer "$bar_columns" -print -quit) ]]; then
    g++ -std=c++20 -O1 -I"$root" "$here/bar_columns.cpp" "$root/base/text.cpp" "$root/base/fatal_error.cpp" \
      "$root/base/file_posix.cpp" "$root/symbology/symbol_table.cpp" "$root/symbology/encoder.cpp" -o "$bar_columns.new"
    mv "$bar_columns.new" "$bar_columns"
  fi
}

scenario_screenshots() {
  build_bar_columns
  start_display
  start_program
  local text
  for text in QUOBIX7-001 ABCDEFGHIJKLMNOPQRSTUVWXYZ; do
    probe settext $main_class $main_edit "$text"
    sleep 0.3
    shot $main_class $main_canvas "main-${#text}"
    check_shot "main-${#text}" "$text" 364 16 328 80
  done
  open_batch_window
  local longest=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456
  choose_file "$(make_file lines.txt "AB\r\n$longest\r\n")"
  probe click $batch_class $batch_start
  wait_for 50 shows AB label_text
  shot $batch_class $batch_canvas batch-2
  check_shot batch-2 AB 432 16 408 112
  # The second line by the start button of a fresh load of the same file.
  choose_file "$(make_file second.txt "$longest\r\n")"
  probe click $batch_class $batch_start
  wait_for 50 shows "$longest" label_text
  shot $batch_class $batch_canvas batch-33
  check_shot batch-33 "$longest" 432 16 408 112
}

scenario_navigation() {
  start_display
  start_program
  open_batch_window
  # The first dialog cancelled: the path box empty, the keys claimed, and
  # no file confirmed, which Space, Backspace and start say.
  probe click $batch_class $batch_choose
  probe cancel 20 >/dev/null || fail "no open-file dialog to cancel"
  wait_for 50 test -z "$(probe text $batch_class $batch_path)" && pass "cancel empties the path box" ||
    fail "cancel: path box [$(probe text $batch_class $batch_path)]"
  start_logger
  mark_logger
  press space
  box_says 请先选择文件 0
  press BackSpace
  box_says 请先选择文件 0
  probe click $batch_class $batch_start
  box_says 请先选择文件 0
  expect_eq "nothing shown before a file" "$(label_text)" ""
  focus_logger
  local path
  path=$(make_file two.txt 'AB\r\nCD\r\n')
  choose_file "$path"
  grep -q $'^filter\t文本文件（\*\.txt）$' "$work/dialog.txt" && pass "dialog filter" ||
    fail "dialog filter: $(cat "$work/dialog.txt")"
  start_enabled && pass "start enabled after the load" || fail "start enabled after the load"
  probe click $batch_class $batch_start
  wait_for 50 shows AB label_text && pass "start shows line 1" || fail "start: [$(label_text)]"
  expect_eq "start disabled after its click" "$(probe controls $batch_class | awk -F'\t' '$1=="control"{i++; if (i==2) print $8}')" 0
  focus_logger
  press BackSpace
  box_says 没有了 1
  expect_eq "Backspace at line 1 keeps AB" "$(label_text)" AB
  press space
  expect_eq "Space shows CD" "$(label_text)" CD
  press space
  box_says 没有了 1
  expect_eq "Space at the end keeps CD" "$(label_text)" CD
  press BackSpace
  expect_eq "Backspace shows AB" "$(label_text)" AB
  expect_eq "the focused program received no Space or Backspace" "$(logger_since | grep -oE '(down|char) (32|8)\b' || true)" ""
  # An empty file: start says 到头了. The window closed while that box is
  # open leaves at once, the box stays until OK, and the program runs on.
  choose_file "$(make_file empty.txt '')"
  probe click $batch_class $batch_start
  expect_eq "message box 到头了" "$(probe box 10 || true)" "$(printf '信息：\t0\t到头了')"
  probe close $batch_class || fail "no batch window to close"
  wait_for 50 bash -c "! '$quobix_wine' '$probe_exe' wait $batch_class 0 >/dev/null 2>&1" &&
    pass "closed inside the box, the window leaves" || fail "closed inside the box, the window stays"
  box_says 到头了 0
  # Closing the window gave the keys back.
  focus_logger
  mark_logger
  press space
  expect_eq "after closing, Space reaches the focused program" "$(logger_since)" "down 32 char 32"
  # And it is gone, not only hidden: the program ends with the main window.
  probe close $main_class
  if wait_for 100 bash -c "! kill -0 $program_pid 2>/dev/null"; then
    local status=0
    wait "$program_pid" || status=$?
    expect_eq "exit code when the main window closes after the batch window" "$status" 0
  else
    fail "still running when the main window closed after the batch window"
  fi
}

scenario_scanner() {
  start_display
  start_program
  open_batch_window
  choose_file "$(make_file two.txt 'AB\r\nCD\r\n')"
  probe click $batch_class $batch_start
  wait_for 50 shows AB label_text
  start_logger
  mark_logger
  # A scanner types a key every few milliseconds, spaces included.
  xdotool type --delay 3 "A B"
  sleep 0.8
  expect_eq "typed A B reaches the focused program whole" \
    "$(logger_since | grep -oE 'char [0-9]+' | tr '\n' ' ' | sed 's/ $//')" "char 65 char 32 char 66"
  expect_eq "typed A B steps nothing" "$(label_text)" AB
  no_box "after typed data"
  # A Backspace typed in a burst goes through too; a hand's Space steps.
  mark_logger
  # (one xdotool call: two would be further apart than a scanner's keys)
  xdotool key --delay 3 c BackSpace
  sleep 0.8
  expect_eq "typed Backspace reaches the focused program" \
    "$(logger_since | grep -oE 'char [0-9]+' | tr '\n' ' ' | sed 's/ $//')" "char 99 char 8"
  no_box "after a typed Backspace"
  press space
  expect_eq "a hand's Space after the burst steps" "$(label_text)" CD
  # The same run goes on with the check of scans.
  check_scans
}

# chars TEXT: the characters the logger receives for TEXT and a Return.
chars() {
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do printf 'char %d ' "'${text:i:1}"; done
  printf 'char 13'
}
logger_chars() { logger_since | grep -oE 'char [0-9]+' | tr '\n' ' ' | sed 's/ $//'; }
status_text() { probe text $batch_class $batch_status; }
# scan TEXT: TEXT (letters, digits, spaces) and Return, 3 ms a key, in one
# xdotool call (two would be further apart than a scanner's keys).
scan() {
  local keys=() i c
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    [[ $c == " " ]] && keys+=(space) || keys+=("$c")
  done
  xdotool key --delay 3 "${keys[@]}" Return
}

# The check of scans (复选框1, 标签4) in the running batch window, with the
# logger started and focused: scans at 3 ms a key from xdotool.
check_scans() {
  # Lines without spaces after the first: a Space typed by hand is a step
  # here, where the hook cannot tell keyboards apart.
  choose_file "$(make_file three.txt 'ORDER 001\r\nCD22\r\nEF33\r\n')"
  probe click $batch_class $batch_start
  wait_for 50 shows "ORDER 001" label_text || fail "start: [$(label_text)]"
  wait_for 50 shows "第 1 / 3 行" status_text || fail "标签4 after start: [$(status_text)]"
  focus_logger

  mark_logger
  scan 'ORDER 001'
  sleep 0.8
  expect_eq "unchecked: the scan reaches the logger whole" "$(logger_chars)" "$(chars 'ORDER 001')"
  expect_eq "unchecked: the scan steps nothing" "$(label_text)" "ORDER 001"

  probe click $batch_class $batch_check
  sleep 0.5  # the click is posted
  focus_logger
  mark_logger
  scan 'ORDER 001'
  if wait_for 10 shows CD22 label_text; then
    pass "a scan of line 1 steps within 1 s"
  elif wait_for 40 shows CD22 label_text; then
    fail "a scan of line 1 steps, but later than 1 s"
  else
    fail "a scan of line 1: [$(label_text)]"
  fi
  expect_eq "标签4 after the scan" "$(status_text)" "第 2 / 3 行"
  expect_eq "the scan reaches the logger whole" "$(logger_chars)" "$(chars 'ORDER 001')"

  scan 'XYZ 999'
  wait_for 20 shows "扫描内容不符：XYZ 999" status_text
  expect_eq "a wrong scan: 标签4" "$(status_text)" "扫描内容不符：XYZ 999"
  expect_eq "a wrong scan steps nothing" "$(label_text)" CD22

  # (xdotool waits half its delay after a press and half after the release)
  xdotool type --delay 200 CD22
  sleep 0.6
  expect_eq "typed 100 ms a key: no step" "$(label_text)" CD22

  press BackSpace
  expect_eq "Backspace: line 1, confirmed" "$(label_text) $(status_text)" "ORDER 001 第 1 / 3 行√"
  press space
  expect_eq "Space: line 2" "$(label_text) $(status_text)" "CD22 第 2 / 3 行"
  scan 'CD22'
  wait_for 20 shows EF33 label_text || fail "a scan of line 2: [$(label_text)]"
  mark_logger
  scan 'EF33'
  wait_for 20 shows "全部扫完" status_text
  expect_eq "the last line: 标签4" "$(status_text)" "全部扫完"
  expect_eq "the last line stays" "$(label_text)" EF33
  no_box "at the last line"
  # The logger still has the keyboard: a key by hand reaches it.
  press z
  expect_eq "the logger keeps the focus" "$(logger_chars)" "$(chars EF33) char 122"
}

scenario_refusal() {
  start_display
  start_program
  open_batch_window
  # Another program holds Space: the program's claim is refused, Space
  # goes to that program, Backspace still steps.
  "$quobix_wine" "$probe_exe" hold "Z:${work//\//\\}\\holder.log" 32 >/dev/null 2>&1 &
  local holder=$!
  pids+=("$holder")
  wait_for 200 grep -q ready "$work/holder.log"
  expect_eq "the other program holds Space" "$(grep claim "$work/holder.log")" "claim 32 1"
  choose_file "$(make_file two.txt 'AB\r\nCD\r\nEF\r\n')"
  no_box "when only Space is refused"
  probe click $batch_class $batch_start
  wait_for 50 shows AB label_text
  start_logger
  press space
  expect_eq "refused Space steps nothing" "$(label_text)" AB
  expect_eq "the holder got Space" "$(grep -c 'hotkey 32' "$work/holder.log")" 1
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  # Both keys held by another program (once the window has given its own
  # back): the refusal box.
  probe close $batch_class || true
  wait_for 50 bash -c "! '$quobix_wine' '$probe_exe' wait $batch_class 0 >/dev/null 2>&1"
  "$quobix_wine" "$probe_exe" hold "Z:${work//\//\\}\\both.log" 32 8 >/dev/null 2>&1 &
  pids+=("$!")
  wait_for 200 grep -q ready "$work/both.log"
  expect_eq "the other program holds both keys" "$(grep claim "$work/both.log" | tr '\n' ' ')" "claim 32 1 claim 8 1 "
  open_batch_window
  probe click $batch_class $batch_choose
  probe choose "$(make_file one.txt 'AB\r\n')" 20 >/dev/null
  box_says 全局热键注册失败，空格键和删除键无法使用 1
}

# right_click CLASS INDEX: the context menu of the child (the canvas) at
# its centre.
right_click() {
  local x y w h
  read -r x y w h < <(probe rect "$1" "$2")
  xdotool mousemove 0 0
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
  sleep 0.5
}

# decodes FILE TEXT WHAT: zbarimg reads TEXT off the picture.
decodes() { expect_eq "$3 decodes" "$(zbarimg -q --raw --nodbus "$1" 2>/dev/null | head -1 || true)" "$2"; }

# Barcodes leaving the program: 复制条码 puts the three forms on the
# clipboard, which another program (the probe) reads back; 保存条码图片…
# writes a PNG and an SVG through the system's save dialog; 导出全部条码…
# of a 40-line file with 3 lines the window refuses writes 37 files
# through the folder dialog, and says so.
scenario_pictures() {
  start_display
  start_program
  probe settext $main_class $main_edit QUOBIX7-01
  sleep 0.3
  right_click $main_class $main_canvas
  xdotool key Down Return
  sleep 0.5
  probe clipboard "$windows_work" >"$work/clipboard.txt"
  local format
  for format in CF_DIB PNG image/svg+xml CF_UNICODETEXT; do
    grep -qx "format $format" "$work/clipboard.txt" && pass "the clipboard holds $format" ||
      fail "the clipboard holds no $format: $(grep format "$work/clipboard.txt" | tr '\n' ' ')"
  done
  expect_eq "the clipboard's text" "$(sed -n 's/^text //p' "$work/clipboard.txt")" QUOBIX7-01
  rsvg-convert "$work/clip.svg" -o "$work/clip.svg.png" || fail "rsvg-convert cannot read the copied SVG"
  decodes "$work/clip.png" QUOBIX7-01 "the copied PNG"
  decodes "$work/clip.svg.png" QUOBIX7-01 "the copied SVG"
  decodes "$work/clip.bmp" QUOBIX7-01 "the copied CF_DIB"

  local name
  for name in saved.png saved.svg; do
    right_click $main_class $main_canvas
    xdotool key Down Down Return
    probe choose "$windows_work\\$name" 20 >"$work/dialog.txt" || fail "no save dialog"
    grep -qx $'filter\tPNG图片（\*\.png）' "$work/dialog.txt" && pass "the save dialog's first filter" ||
      fail "the save dialog's filter: $(cat "$work/dialog.txt")"
    wait_for 50 test -s "$work/$name" || fail "the save dialog wrote no $name"
  done
  rsvg-convert "$work/saved.svg" -o "$work/saved.svg.png" || fail "rsvg-convert cannot read the saved SVG"
  decodes "$work/saved.png" QUOBIX7-01 "the saved PNG"
  decodes "$work/saved.svg.png" QUOBIX7-01 "the saved SVG"

  # LINE-01 ... LINE-40, but line 5 in lower case, line 17 Chinese and line
  # 33 of 34 characters.
  local lines="" expected="" n
  for n in $(seq -w 1 40); do
    case $n in
    05) lines+='line-05\r\n' ;;
    17) lines+='LINE-\xd6\xd0\r\n' ;;
    33) lines+='ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567\r\n' ;;
    *)
      lines+="LINE-$n\\r\\n"
      expected+="$n.png LINE-$n "
      ;;
    esac
  done
  open_batch_window
  choose_file "$(make_file forty.txt "$lines")"
  probe click $batch_class $batch_start
  wait_for 50 shows LINE-01 label_text
  mkdir "$work/export"
  right_click $batch_class $batch_canvas
  xdotool key Down Down Down Return
  probe folder "$windows_work\\export" 20 >/dev/null || fail "no folder dialog"
  box_says "已导出 37 个条码，3 行无法生成条码" 0
  expect_eq "the files exported, as zbarimg reads them" \
    "$(paste -d ' ' <(ls "$work/export") <(zbarimg -q --raw --nodbus "$work/export"/* 2>/dev/null) | tr '\n' ' ')" \
    "$expected"
  # In the batch window, Ctrl+C copies the line shown.
  # The copy writes three forms, the picture encoded twice: read the
  # clipboard until its text changes, for at most 5 s.
  focus_window $batch_class
  xdotool key ctrl+c
  copied_text() { probe clipboard "$windows_work" >"$work/clipboard.txt"; sed -n 's/^text //p' "$work/clipboard.txt"; }
  wait_for 50 shows LINE-01 copied_text || true
  expect_eq "Ctrl+C in the batch window copies its line" "$(sed -n 's/^text //p' "$work/clipboard.txt")" LINE-01
}

# The layout listings (*_window_controls.txt, 96 DPI) at DPI: every edge
# times DPI / 96, rounded down, as the program places them.
scaled_listing() {  # DPI FILE
  awk -v d="$1" -F'\t' 'BEGIN { OFS = "\t" } function e(v) { return int(v * d / 96) }
    $1 == "client" { $2 = e($2); $3 = e($3) }
    $1 == "control" { l = e($3); t = e($4); r = e($3 + $5); b = e($4 + $6); $3 = l; $4 = t; $5 = r - l; $6 = b - t }
    { print }' "$2"
}

# check_scaled_windows DPI NAME: both windows' client areas and controls laid
# out at DPI, and their barcodes (QUOBIX7-001 in the main window, AB in the
# batch window) drawn on device pixels at DPI / 96.
check_scaled_windows() {
  local dpi=$1 name=$2 ratio
  ratio=$(awk -v d="$1" 'BEGIN { printf "%.6g", d / 96 }')
  probe controls $main_class >"$work/main-$name.txt"
  diff -u <(scaled_listing "$dpi" "$listings/main_window_controls.txt" | cut -f1-6) <(cut -f1-6 "$work/main-$name.txt") &&
    pass "$name: main window laid out at $dpi DPI" || fail "$name: main window not laid out at $dpi DPI"
  # The windows overlap: the one shot goes on top.
  probe raise $main_class
  sleep 0.3
  shot $main_class $main_canvas "main-$name"
  check_shot "main-$name" QUOBIX7-001 364 16 328 80 "$ratio"
  probe controls $batch_class >"$work/batch-$name.txt"
  diff -u <(scaled_listing "$dpi" "$listings/batch_window_controls.txt" | cut -f1-6) <(cut -f1-6 "$work/batch-$name.txt") &&
    pass "$name: batch window laid out at $dpi DPI" || fail "$name: batch window not laid out at $dpi DPI"
  probe raise $batch_class
  sleep 0.3
  shot $batch_class $batch_canvas "batch-$name"
  check_shot "batch-$name" AB 432 16 408 112 "$ratio"
}

# At 125 %, 150 % and 200 % (120, 144 and 192 DPI) the windows are laid out
# at the real ratio, 1.25, 1.5 and 2 device pixels a layout pixel, and the
# bars lie on whole device pixels as the drawing routine places them there.
# At 120 DPI the windows then go to a monitor of 144 DPI (WM_DPICHANGED):
# laid out again, and what they showed drawn anew at 1.5.
scenario_scaled() {  # DPI
  local dpi=$1
  build_bar_columns
  start_display
  if ! grep -q "\"LogPixels\"=dword:$(printf '%08x' "$dpi")" "$WINEPREFIX/user.reg"; then
    reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
    reg_add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi"
    quobix_wine_stop
    sleep 1
  fi
  start_program
  probe settext $main_class $main_edit QUOBIX7-001 || fail "the main window's edit box took no text"
  open_batch_window
  choose_file "$(make_file lines.txt 'AB\r\n')"
  probe click $batch_class $batch_start || fail "no start button to click"
  wait_for 50 shows AB label_text || fail "the batch window shows [$(label_text)], not AB"
  sleep 0.3
  check_scaled_windows "$dpi" "scaled$dpi"
  if ((dpi == 120)); then
    probe dpi $main_class 144 || fail "WM_DPICHANGED to the main window"
    probe dpi $batch_class 144 || fail "WM_DPICHANGED to the batch window"
    sleep 0.3
    check_scaled_windows 144 "moved144"
  fi
}

case $scenario in
captions | version | screenshots | navigation | scanner | refusal | pictures) "scenario_$scenario" ;;
scaled120 | scaled144 | scaled192) scenario_scaled "${scenario#scaled}" ;;
*)
  echo "e2e.sh: no scenario $scenario" >&2
  exit 2
  ;;
esac
if ((failures)); then
  echo "e2e.sh $scenario: $failures check(s) failed" >&2
  exit 1
fi
echo "e2e.sh $scenario: all checks passed"
