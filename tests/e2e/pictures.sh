# Barcodes leaving the real program, in one run of it: the canvases' context
# menu, driven with the mouse and the keyboard as a user drives it.
# - A blank canvas and a refusal offer neither 复制条码 nor 保存条码图片…
#   (their items are grey).
# - 复制条码: the clipboard offers the picture as PNG and as SVG and the
#   text; xclip reads each, and both pictures decode to the text.
# - 保存条码图片…: the real Qt save dialog writes a PNG and an SVG that
#   decode; a folder that cannot be written gives the 保存失败： box and
#   leaves no file.
# - 导出全部条码… of a 40-line file with 3 lines the window refuses: 37 files
#   named 01.png ... 40.png that decode to their lines, the summary box says
#   37 and 3; into the same folder again the question, whose No writes
#   nothing and whose Yes writes all; Space and Backspace step on from the
#   line shown before, and Ctrl+C copies the line shown. A long file's export is cancelled in its progress
#   dialog: what was written is a prefix of its files, and a Space pressed
#   while it ran has stepped.
# The boxes' texts are read as a user copies them: Ctrl+C in a Qt message
# box puts its title and text on the clipboard.
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  chattr -i "$work/locked" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS

alive() { kill -0 "$program" 2>/dev/null || fail "the program has died"; }
boxShown() { [ -n "$(visible '^信息：$')" ]; }
noBox() { [ -z "$(visible '^信息：$')" ]; }
clip() { xclip -selection clipboard -o "$@" 2>/dev/null; }

# rightClick WINDOW X Y: the context menu at client (X, Y).
rightClick() {
  local origin
  origin=$(window_origin "$1")
  set -- "$1" "$2" "$3" $origin
  # From elsewhere: a move with --sync to where the pointer already is
  # waits for a motion that never comes.
  xdotool mousemove 0 0
  xdotool mousemove --sync $(($4 + $2)) $(($5 + $3)) click 3
  settle 0.3
}

# menuItems WINDOW X Y WHAT: "enabled" or "disabled" for the first two
# items of the menu opened at client (X, Y): the darkest pixel of their text
# is black when they are enabled, grey when not; the menu is shown when its
# text is there at all. Closes the menu.
menuItems() {
  local darkest
  darkest=$(darkest_in "$1" $(($2 + 4)) $(($3 + 4)) 90 44)
  xdotool key Escape
  settle 0.3
  if ((darkest < 64)); then echo enabled; elif ((darkest < 220)); then echo disabled; else echo "no menu"; fi
}

# boxSays TEXT WHAT: a box titled 信息： shows TEXT (Ctrl+C in a Qt message
# box copies its title, its text and its buttons, each between lines of
# dashes).
boxSays() {
  retry_for 10 boxShown || fail "$2: no box"
  local copied=""
  copyBox() {
    focused "$(visible '^信息：$' | tail -1)" || return 1
    xdotool key ctrl+c
    copied=$(clip | grep -v -e '^-*$' | head -2 | tr '\n' '|')
    [ "$copied" = "信息：|$1|" ]
  }
  retry_for 10 copyBox "$1" || fail "$2: the box says '$copied', expected '信息：|$1|'"
}

closeBox() {  # KEY WHAT: Return (OK, Yes) or Escape (No)
  xdotool key "$1"
  retry_for 5 noBox || fail "$2: the box did not close"
}

# decodes FILE TEXT WHAT: zbarimg and ZXingReader read TEXT off the picture.
decodes() {
  [ "$(zbarText "$1")" = "$2" ] || fail "$3: zbarimg reads '$(zbarText "$1")', expected '$2'"
  [ "$(zxingText "$1")" = "$2" ] || fail "$3: ZXingReader reads '$(zxingText "$1")', expected '$2'"
}

# typeIntoDialog TITLE PATH: the dialog of that title takes the path in its
# name box, and Return (enter_file_name).
typeIntoDialog() {
  local dialog
  dialog=$(wait_for_window "$1")
  retry_for 5 focused "$dialog" || fail "the dialog '$1' did not take the focus"
  enter_file_name "$2"
  dialogGone() { [ -z "$(visible "$1")" ]; }
  retry_for 10 dialogGone "$1" || fail "the dialog '$1' did not close"
}

"$QUOBIX_PROGRAM" &
program=$!
main=$(wait_for_window 'Vendral')
mainCentre=($((mainCanvas[0] + mainCanvas[2] / 2)) $((mainCanvas[1] + mainCanvas[3] / 2)))

# --- the main window -----------------------------------------------------------
rightClick "$main" "${mainCentre[@]}"
[ "$(menuItems "$main" "${mainCentre[@]}")" = disabled ] || fail "a blank canvas offers copy and save"
type_into_main_window "$main" "ab"
settle
rightClick "$main" "${mainCentre[@]}"
[ "$(menuItems "$main" "${mainCentre[@]}")" = disabled ] || fail "a refusal offers copy and save"

click_at "$main" "${mainEditClick[@]}"
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "QUOBIX7-01"
mainShows() { [ "$(decode_region "$main" "${mainCanvas[@]}" 2>/dev/null)" = "$1" ]; }
retry_for 5 mainShows QUOBIX7-01 || fail "the main window does not draw QUOBIX7-01"
rightClick "$main" "${mainCentre[@]}"
[ "$(menuItems "$main" "${mainCentre[@]}")" = enabled ] || fail "a symbol shown: copy and save are not offered"

# 复制条码: the first item.
rightClick "$main" "${mainCentre[@]}"
xdotool key Down Return
copied() { clip -t TARGETS | grep -qx image/png; }
retry_for 5 copied || fail "复制条码 put no picture on the clipboard"
targets=$(clip -t TARGETS | sort | tr '\n' ' ')
for target in image/png image/svg+xml text/plain; do
  grep -qw -- "$target" <<<"$targets" || fail "the clipboard offers no $target: $targets"
done
clip -t image/png >"$work/clip.png"
clip -t image/svg+xml >"$work/clip.svg"
rsvg-convert "$work/clip.svg" -o "$work/clip.svg.png" || fail "rsvg-convert cannot read the copied SVG"
decodes "$work/clip.png" QUOBIX7-01 "copied PNG"
decodes "$work/clip.svg.png" QUOBIX7-01 "copied SVG"
[ "$(clip -t text/plain)" = QUOBIX7-01 ] || fail "the copied text is '$(clip -t text/plain)'"

# 保存条码图片…: the second item; the dialog proposes QUOBIX7-01.png.
mkdir "$work/saved"
for name in label.png label.svg; do
  rightClick "$main" "${mainCentre[@]}"
  xdotool key Down Down Return
  typeIntoDialog '^保存条码图片$' "$work/saved/$name"
  retry_for 5 test -s "$work/saved/$name" || fail "the save dialog wrote no $name: $(ls -A "$work/saved" | tr "\n" " ")"
done
rsvg-convert "$work/saved/label.svg" -o "$work/saved.svg.png" || fail "rsvg-convert cannot read the saved SVG"
decodes "$work/saved/label.png" QUOBIX7-01 "saved PNG"
decodes "$work/saved.svg.png" QUOBIX7-01 "saved SVG"

# A folder that cannot be written: one without write permission, or for
# root, who writes anywhere, an immutable one; where the file system has no
# such thing (a tmpfs), a plain file in the folder's place. Not /proc: the
# dialog's completer, listing it, stalls for seconds in a root of its own.
locked=$work/locked
mkdir "$locked"
if [ "$(id -u)" -ne 0 ]; then
  chmod 555 "$locked"
elif ! chattr +i "$locked" 2>/dev/null; then
  rmdir "$locked"
  : >"$locked"
fi
rightClick "$main" "${mainCentre[@]}"
xdotool key Down Down Return
typeIntoDialog '^保存条码图片$' "$locked/label.png"
boxSays "保存失败：$locked/label.png" "an unwritable folder"
closeBox Return "an unwritable folder"
[ ! -e "$locked/label.png" ] || fail "an unwritable folder: a file is left"
[ -f "$locked" ] || [ -z "$(ls -A "$locked")" ] || fail "an unwritable folder: $(ls -A "$locked") left"
alive
echo "main window: menu states, copy, save and the unwritable folder checked ($((SECONDS - started)) s)"

# --- the batch window ----------------------------------------------------------
# 40 lines, LINE-01 ... LINE-40, but line 5 in lower case, line 17 Chinese
# and line 33 of 34 characters: the window refuses those three.
lines=$work/forty.txt
for n in $(seq -w 1 40); do
  case $n in
  05) printf 'line-05\r\n' ;;
  17) printf 'LINE-\xd6\xd0\r\n' ;;
  33) printf 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567\r\n' ;;
  *) printf 'LINE-%s\r\n' "$n" ;;
  esac
done >"$lines"
expected=()
for n in $(seq -w 1 40); do
  case $n in 05 | 17 | 33) ;; *) expected+=("$n.png LINE-$n") ;; esac
done

batch=$(open_batch_window "$main")
batchCentre=($((batchCanvas[0] + batchCanvas[2] / 2)) $((batchCanvas[1] + batchCanvas[3] / 2)))
canvasText() { decode_region "$batch" "${batchCanvas[@]}" 2>/dev/null || true; }
canvasShows() { [ "$(canvasText)" = "$1" ]; }
expectLine() { retry_for 5 canvasShows "$1" || fail "$2: the canvas shows '$(canvasText)', expected '$1'"; }

# No file yet: nothing to export.
chooseFile() {  # PATH
  click_at "$batch" "${chooseButton[@]}"
  typeIntoDialog '^(Open|打开)$' "$1"
}
chooseFile "$lines"
click_at "$batch" "${startButton[@]}"
expectLine LINE-01 "确定开始"
xdotool key space
expectLine LINE-02 "Space"
xdotool key space
expectLine LINE-03 "Space"

# exportTo FOLDER: 导出全部条码…, the third item, into FOLDER.
exportTo() {
  rightClick "$batch" "${batchCentre[@]}"
  xdotool key Down Down Down Return
  typeIntoDialog '^(Find Directory|查找目录)$' "$1"
}
# filesIn FOLDER: "NAME TEXT" for each file, the texts as zbarimg reads
# them in one run over all of them (a line a symbol, file by file).
filesIn() {
  paste -d ' ' <(ls "$1") <(zbarimg -q --raw --nodbus -Sdisable -Scode128.enable "$1"/* 2>/dev/null)
}
mkdir "$work/export"
exportTo "$work/export"
boxSays "已导出 37 个条码，3 行无法生成条码" "export"
closeBox Return "the summary"
[ "$(filesIn "$work/export")" = "$(printf '%s\n' "${expected[@]}")" ] ||
  fail "export: the files are $(filesIn "$work/export" | tr '\n' ' ')"
decodes "$work/export/40.png" LINE-40 "exported 40.png"

# Into the same folder again: the question; No writes nothing.
printf 'older' >"$work/export/12.png"
exportTo "$work/export"
boxSays "文件夹中已有同名文件，是否覆盖？" "export into a folder of the same names"
closeBox Escape "No to the question"
[ "$(cat "$work/export/12.png")" = older ] || fail "No to the question: 12.png was written"
exportTo "$work/export"
boxSays "文件夹中已有同名文件，是否覆盖？" "export again"
# Yes: the export runs, and its summary follows at once.
xdotool key Return
boxSays "已导出 37 个条码，3 行无法生成条码" "export after Yes"
closeBox Return "the summary after Yes"
decodes "$work/export/12.png" LINE-12 "Yes to the question: 12.png"

# The navigation is where it was: line 3 shown, Space shows line 4.
xdotool key space
expectLine LINE-04 "Space after the exports"
xdotool key BackSpace
expectLine LINE-03 "Backspace after the exports"
# Ctrl+C in the batch window copies the line shown.
printf 'other' | xclip -selection clipboard
timeout 5 xdotool windowfocus --sync "$batch" 2>/dev/null || true
retry_for 5 focused "$batch" || fail "the batch window does not take the focus"
xdotool key ctrl+c
copiedLine() { [ "$(clip -t text/plain)" = LINE-03 ]; }
retry_for 5 copiedLine || fail "Ctrl+C in the batch window: the clipboard holds '$(clip -t text/plain)'"
clip -t image/png >"$work/batch.png"
decodes "$work/batch.png" LINE-03 "the PNG Ctrl+C copied"
alive

# A long file, cancelled once its progress dialog shows; a Space pressed
# while the export runs steps the window (its events go on).
long=$work/long.txt
seq -f 'N%05.0f' 1 30000 | sed 's/$/\r/' >"$long"
chooseFile "$long"
mkdir "$work/long"
exportTo "$work/long"
progressShown() { [ -n "$(visible '^正在导出条码…$')" ]; }
retry_for 20 progressShown || fail "no progress dialog during a long export"
xdotool key space
settle 0.5
xdotool windowactivate --sync "$(visible '^正在导出条码…$' | tail -1)" 2>/dev/null || true
xdotool key Escape
retry_for 10 boxShown || fail "cancel: no summary"
written=$(ls "$work/long" | wc -l)
closeBox Return "the summary after cancel"
((written > 0 && written < 30000)) || fail "cancel: $written files written"
[ "$(ls "$work/long" | sort)" = "$(seq -f '%05.0f.png' 1 "$written")" ] ||
  fail "cancel: the files written are not the first $written"
expectLine N00001 "Space during the export"
alive
echo "pictures: menus, copy, save, export of 40 lines, overwrite question, cancel ($((SECONDS - started)) s)"
