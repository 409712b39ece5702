# The batch window of the real program, driven as an operator drives it. The
# main window's "批量条码" opens it; "选择文件" opens the real Qt file dialog,
# into which the path of a CR LF file is typed; "确定开始" shows line 1. Then
# the keyboard focus goes to another X client (an edit box of a separate
# process) and Space and Backspace step through the lines: after every step
# a screenshot of the canvas must decode to the expected line. A step past
# either end opens the "信息：" box, which takes the focus so that Return
# closes it, and the line is drawn again. While the window is open the keys
# never reach the other program; once it is closed, the focus is back on the
# main window and Space and Backspace type into the other program again.
source "$(dirname "$0")/lib.sh"
: "${QUOBIX_FOCUS_CLIENT:?the X client that holds the focus}" "${QUOBIX_CLOSE_WINDOW:?the close_window tool}"

canvas=("${batchCanvas[@]}")

# A folder name with a space, as the operator's folders often have.
work=$(mktemp -d)
mkdir "$work/batch files"
file="$work/batch files/labels.txt"
printf 'AB\r\nCD\r\nEF\r\n' >"$file"

program="" client=""
cleanup() {
  local pid
  for pid in $program $client; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

started=$SECONDS
alive() { kill -0 "$program" 2>/dev/null || fail "the program has died"; }
boxes() { visible '^信息：$'; }
noBox() { [ -z "$(boxes)" ]; }
canvasText() { decode_region "$batch" "${canvas[@]}" 2>/dev/null || true; }
canvasShows() { [ "$(canvasText)" = "$1" ]; }
# What the other program's edit box received: one "text:<content>" line per
# change of its content.
clientChanges() { grep '^text:' "$work/client.log" || true; }

# An enabled button draws its caption black, a disabled one grey; the inner
# rectangle leaves out the border.
startEnabled() { (($(darkest_in "$batch" "${startButtonArea[@]}") < 64)); }
startDisabled() { (($(darkest_in "$batch" "${startButtonArea[@]}") >= 64)); }

# expectLine LINE WHAT: the canvas decodes to LINE within 5 s.
expectLine() {
  retry_for 5 canvasShows "$1" || fail "$2: the canvas shows '$(canvasText)', expected '$1'"
  alive
}

# The other program: a window of its own with one edit box.
"$QUOBIX_FOCUS_CLIENT" >"$work/client.log" 2>/dev/null &
client=$!
retry_for 10 grep -q '^window:' "$work/client.log" || fail "the focus client did not show its window"
clientWindow=$(sed -n 's/^window://p' "$work/client.log")

"$QUOBIX_PROGRAM" &
program=$!
main=$(wait_for_window 'Vendral')

batch=$(open_batch_window "$main")
retry_for 5 startDisabled || fail "确定开始 is enabled before a file is chosen"

# The real file dialog: its file name box has the focus when it opens.
click_at "$batch" "${chooseButton[@]}"
dialog=$(wait_for_window '^(Open|打开)$')
retry_for 5 focused "$dialog" || fail "the file dialog did not take the focus"
enter_file_name "$file"
dialogClosed() { [ -z "$(visible '^(Open|打开)$')" ]; }
retry_for 10 dialogClosed || fail "the file dialog did not close on Return"
# Loading the file enables the start button; a click sent before that would
# still meet the window blocked by the dialog.
retry_for 5 startEnabled || fail "确定开始 is not enabled after the file was chosen"

click_at "$batch" "${startButton[@]}"
expectLine AB "确定开始"
retry_for 5 startDisabled || fail "确定开始 stays enabled after its click"

# From here on the keyboard focus belongs to the other program.
giveFocusToClient() {
  xdotool windowfocus --sync "$clientWindow" 2>/dev/null || true
  retry_for 5 focused "$clientWindow" || fail "the focus client did not get the focus"
}
giveFocusToClient

# Each step: the key, the line the canvas shows afterwards, and whether the
# step runs past an end and so opens the box first.
steps=(
  "space     CD"
  "space     EF"
  "space     EF box"    # past the last line
  "BackSpace CD"
  "BackSpace AB"
  "BackSpace AB box"    # line 1 has no line before it
  "space     CD"        # stepping goes on after a box
)
for step in "${steps[@]}"; do
  read -r key line pastEnd <<<"$step"
  xdotool key "$key"
  if [ -n "$pastEnd" ]; then
    box=$(wait_for_window '^信息：$')
    retry_for 5 focused "$box" || fail "$key past the end: the box did not take the focus"
    xdotool key Return
    retry_for 5 noBox || fail "$key past the end: Return did not close the box"
    expectLine "$line" "$key past the end, box closed"
    giveFocusToClient
  else
    expectLine "$line" "$key"
    noBox || fail "$key to '$line' opened a box"
  fi
done
[ -z "$(clientChanges)" ] || fail "hot key presses reached the other program: $(clientChanges | tr '\n' ' ')"

# Closed, the window lets go of both keys and hands the focus to the main
# window.
"$QUOBIX_CLOSE_WINDOW" "$batch" || fail "could not ask the batch window to close"
batchClosed() { ! visible 'Vendral' | grep -qx "$batch"; }
retry_for 10 batchClosed || fail "the batch window did not close"
retry_for 5 focused "$main" || fail "closing the batch window left the focus on $(xdotool getwindowfocus)"
alive

giveFocusToClient
xdotool key space
clientGot() { [ "$(clientChanges | tail -1)" = "text:$1" ]; }
retry_for 5 clientGot ' ' ||
  fail "Space after closing did not type into the other program: '$(clientChanges | tr '\n' ' ')'"
xdotool key BackSpace
retry_for 5 clientGot '' ||
  fail "Backspace after closing did not reach the other program: '$(clientChanges | tr '\n' ' ')'"
alive
echo "batch window: ${#steps[@]} steps decoded, both ends boxed, keys free after closing ($((SECONDS - started)) s)"
