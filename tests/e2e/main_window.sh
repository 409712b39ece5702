# The real program on a virtual X server: the main window appears centred,
# text typed into its edit box with xdotool shows as a barcode that a
# screenshot of the canvas decodes back to the typed text, a lower-case text
# shows none, and deleting everything leaves the canvas blank.
source "$(dirname "$0")/lib.sh"

title='Vendral：_Tirel'
edit=("${mainEdit[@]}")
canvas=("${mainCanvas[@]}")

"$QUOBIX_PROGRAM" &
program=$!
shot=$(mktemp --suffix=.png)
trap 'kill "$program" 2>/dev/null || true; rm -f "$shot"' EXIT

window=$(wait_for_window "$title")
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "title is '$(xdotool getwindowname "$window")'"

# Client size 364 x 211, centred on an outer size of 380 x 250: with a window
# manager its frame (8 px sides, 31 px title) is centred, without one the
# client area itself is.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 364 ] && [ "$HEIGHT" = 211 ] || fail "client size ${WIDTH}x${HEIGHT}, expected 364x211"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  expected_x=$(((screen_width - 380) / 2 + 8)) expected_y=$(((screen_height - 250) / 2 + 31))
else
  expected_x=$(((screen_width - 380) / 2)) expected_y=$(((screen_height - 250) / 2))
fi
read -r x y < <(window_origin "$window")
[ "$x $y" = "$expected_x $expected_y" ] || fail "client origin $x $y, expected $expected_x $expected_y"

# canvas_shot: a screenshot of the whole screen into $shot.
canvas_shot() { import -window root "$shot"; }

# canvas_decodes: prints the text of the barcode on the canvas, or fails.
canvas_decodes() {
  "$QUOBIX_DECODE" "$shot" $((x + canvas[0])) $((y + canvas[1])) "${canvas[2]}" "${canvas[3]}"
}

# canvas_rows_blank TOP HEIGHT: whether those rows of the canvas hold one
# colour only.
canvas_rows_blank() {
  local range
  range=$(convert "$shot" -crop "${canvas[2]}x$2+$((x + canvas[0]))+$((y + canvas[1] + $1))" +repage \
    -colorspace gray -format '%[min] %[max]' info:)
  [ "${range% *}" = "${range#* }" ]
}

# wait_until DESCRIPTION COMMAND...: retries a screenshot and the check
# until it holds, for up to 5 s.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 50); do
    canvas_shot
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "$what"
}

decodes_to() { [ "$(canvas_decodes)" = "$1" ]; }
shows_message() { ! canvas_decodes && ! canvas_rows_blank 0 14 && canvas_rows_blank 30 50; }
is_blank() { canvas_rows_blank 0 "${canvas[3]}"; }

# Nothing drawn before the first change.
wait_until "canvas not blank at start" is_blank

click_at "$window" $((edit[0] + 20)) $((edit[1] + edit[3] / 2))
typed='QUOBIX7 CODE-128/05'
xdotool type --delay 15 "$typed"
wait_until "typed '$typed', the canvas does not decode to it" decodes_to "$typed"

# Lower case is outside code set A: a message line at the top, no barcode.
xdotool key ctrl+a
xdotool type --delay 15 'Abc'
wait_until "after 'Abc' the canvas still decodes or shows no message" shows_message

# Emptied, the canvas is blank again.
xdotool key ctrl+a BackSpace
wait_until "emptied, the canvas is not blank" is_blank

# And it goes on drawing.
xdotool type --delay 15 'OK-2'
wait_until "typed 'OK-2' after the refusal, no barcode of it" decodes_to 'OK-2'
echo "main window: centred at $x,$y; typed text decoded; lower case refused"
