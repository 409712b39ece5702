#!/usr/bin/env bash
# wayland_scales.sh: the real program on a headless sway (a Wayland desktop
# with XWayland) at the scales 1.25, 1.5 and 1.75, once as the program runs
# by its own choice and once through XWayland (QT_QPA_PLATFORM=xcb). For each
# scale it types texts of 1, 10, 20 and 26 characters into the main window
# with wtype, takes a screenshot of the output with grim, and checks the row
# through the bars: zbarimg and ZXingReader read the text, and every bar and
# space is a whole number of modules of whole screen pixels
# (bar_row.py). Prints a table of scale × text → both decoders and the
# worst deviation, in modules.
#
# The program's own choice must also be what the Qt it runs with draws best:
# with Qt 6.5 and later it is a native Wayland client and logs nothing under
# quobix.display; through XWayland it logs the one line that says so.
#
# QUOBIX_WAYLAND_EXPECT=exact (the Debian 13 stage) fails the test when a
# case of the program's own choice does not read or is not exact; without it
# the script only measures (Debian 12: scripts/wayland_scales.sh). Fails in
# any case when the log line is wrong or the desktop does not come up.
# QUOBIX_WAYLAND_SCALES and QUOBIX_WAYLAND_RUNS ("own xwayland"; "native"
# asks for QT_QPA_PLATFORM=wayland) choose what it measures.
# Needs root (sway runs as nobody), sway, grim, wtype, swaymsg, Xwayland,
# zbarimg, ZXingReader, ImageMagick, python3, and a writable /dev/shm.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

scales=(${QUOBIX_WAYLAND_SCALES:-1.25 1.5 1.75})
runs=(${QUOBIX_WAYLAND_RUNS:-own xwayland})
texts=(A 'QUOBIX7-01' 'QUOBIX7 CODE-128 #42' 'QUOBIX7 CODE-128 #42/AZ09_')
expect=${QUOBIX_WAYLAND_EXPECT:-measure}
title='^Vendral'

[ "$(id -u)" -eq 0 ] || { echo "wayland_scales: skipped, needs root to run sway as nobody"; exit 77; }
for tool in sway swaymsg grim wtype Xwayland zbarimg ZXingReader convert python3 setpriv; do
  command -v "$tool" >/dev/null || fail "wayland_scales: $tool is missing"
done
[ -w /dev/shm ] || fail "wayland_scales: /dev/shm is not writable (sway's buffers live there)"

work=$(mktemp -d)
chmod 755 "$work"
sway_pid=""
program=""
stop_program() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; fi
  program=""
}
stop_sway() {
  stop_program
  if [ -n "$sway_pid" ]; then kill "$sway_pid" 2>/dev/null || true; wait "$sway_pid" 2>/dev/null || true; fi
  sway_pid=""
}
trap 'stop_sway; rm -rf "$work"' EXIT

# start_sway SCALE: a headless sway of its own, 1920×1200 at SCALE, white,
# every window floating (and so centred), XWayland on; sets sway_pid,
# WAYLAND_DISPLAY, DISPLAY and SWAYSOCK for the rest of the script.
start_sway() {
  local scale=$1 rt=$work/runtime-$1
  mkdir -p "$rt"
  chown nobody:nogroup "$rt"
  chmod 700 "$rt"
  cat >"$work/sway.conf" <<EOF
output HEADLESS-1 resolution 1920x1200 position 0 0 scale $scale
output HEADLESS-1 bg #ffffff solid_color
xwayland enable
default_border none
default_floating_border none
focus_follows_mouse no
for_window [title=".*"] floating enable
exec sh -c 'echo "\$DISPLAY" >$rt/display'
EOF
  chmod 644 "$work/sway.conf"
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$PATH" HOME="$rt" XDG_RUNTIME_DIR="$rt" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.conf" >"$work/sway-$scale.log" 2>&1 &
  sway_pid=$!
  # The clients (root) have a runtime folder of their own and reach sway's
  # socket by its path.
  mkdir -p -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=$rt/wayland-1
  up() { [ -S "$rt/wayland-1" ] && [ -s "$rt/display" ] && compgen -G "$rt/sway-ipc.*.sock" >/dev/null; }
  retry_for 20 up || { tail -20 "$work/sway-$scale.log" >&2; fail "sway did not come up at $scale"; }
  export DISPLAY=$(cat "$rt/display") SWAYSOCK=$(compgen -G "$rt/sway-ipc.*.sock" | head -1)
  # The output really is at that scale, and grim can capture it (without a
  # writable /dev/shm sway falls back to 1280×720 at scale 1).
  local output
  output=$(swaymsg -t get_outputs -r | python3 -c 'import json,sys; o=json.load(sys.stdin)[0]; print(o["scale"], o["current_mode"]["width"], o["current_mode"]["height"])')
  [ "$output" = "$scale 1920 1200" ] || fail "sway's output is $output, not $scale 1920 1200"
  grim -t ppm -o HEADLESS-1 "$work/empty.ppm" || fail "grim cannot capture the output at $scale"
}

# window_rect -> "x y width height" of the program's main window in the
# layout's (logical) coordinates, from sway's tree; nothing when there is none.
window_rect() {
  swaymsg -t get_tree -r 2>/dev/null | python3 -c '
import json, re, sys
def walk(node):
    if node.get("name") and re.search(sys.argv[1], node["name"]) and node.get("pid"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    r = node["rect"]
    print(r["x"], r["y"], r["width"], r["height"], node.get("shell", "?"))
    break' "$title"
}
has_window() { [ -n "$(window_rect)" ]; }

# let_root_in: XWayland lets in its own user alone, and sway ends it 10 s
# after its last client has gone and starts it anew for the next: root is
# let in before each start of the program.
let_root_in() {
  xhost_as_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$PATH" DISPLAY="$DISPLAY" \
      xhost +si:localuser:root
  }
  retry_for 20 xhost_as_nobody || fail "XWayland on $DISPLAY does not let root in at $scale"
}

# start_program RUN: the program as it runs by its own choice (own), through
# XWayland (xwayland) or as a native Wayland client (native), its standard
# error in $work/program.log.
start_program() {
  let_root_in
  case $1 in
    own) env -u QT_QPA_PLATFORM "$QUOBIX_PROGRAM" 2>"$work/program.log" & ;;
    xwayland) QT_QPA_PLATFORM=xcb "$QUOBIX_PROGRAM" 2>"$work/program.log" & ;;
    native) QT_QPA_PLATFORM=wayland "$QUOBIX_PROGRAM" 2>"$work/program.log" & ;;
    *) fail "no run $1" ;;
  esac
  program=$!
  lastFrame=""
  retry_for 15 has_window || { cat "$work/program.log" >&2; fail "no main window at $scale ($1)"; }
  settle 0.5
  # Floating, centred, and staying there: where it is and what it is, once.
  rect=$(window_rect)
  # From the first control that takes the focus (批量条码) to the edit box.
  wtype -s 250 -k Tab
  settle 0.3
}

# check_log RUN SHELL: the line under quobix.display is there exactly when
# the window is an X11 one, and says why.
check_log() {
  local run=$1 shell=$2 lines
  lines=$(grep -c '^quobix.display: ' "$work/program.log" || true)
  if [ "$shell" = xwayland ]; then
    [ "$lines" = 1 ] || { cat "$work/program.log" >&2; fail "through XWayland ($run) the program logged $lines lines under quobix.display, not 1"; }
    grep -q '^quobix.display: running through XWayland in a Wayland session: .*long barcodes may not scan' "$work/program.log" ||
      fail "the line under quobix.display says: $(grep quobix.display "$work/program.log")"
    [ "$run" = own ] || grep -q 'QT_QPA_PLATFORM=xcb asks for it' "$work/program.log" ||
      fail "the line does not say why: $(grep quobix.display "$work/program.log")"
  else
    [ "$lines" = 0 ] || fail "natively the program logged under quobix.display: $(grep quobix.display "$work/program.log")"
  fi
}

results=()
failures=0
# measure RUN SHELL TEXT: takes screenshots until the window shows a new
# frame that holds still, then reads it: both decoders and the row through
# the bars. A case that must be exact is read again until it is (for up to
# 10 s), the others until a decoder reads the text (a frame of a text typed
# in part reads as that part; for up to 5 s, and then the last frame).
lastFrame=""
measure() {
  local run=$1 shell=$2 text=$3 shot=$work/shot.ppm crop=$work/window.ppm
  local modules=$((11 * (${#text} + 2) + 13)) zbar=- zxing=- rows="" exact=no deadline x y w h
  local mustBeExact=no frame="" previous="" read=no same=0
  [ "$run" = own ] && [ "$expect" = exact ] && mustBeExact=yes
  read -r x y w h _ <<<"$rect"
  # The window in screen pixels, and the row through the bars (the layout's
  # y 80 in the window).
  local dx dy dw dh row
  read -r dx dy dw dh row < <(awk -v s="$scale" -v x="$x" -v y="$y" -v w="$w" -v h="$h" \
    'BEGIN { printf "%d %d %d %d %d\n", x * s, y * s, w * s, h * s, 80 * s }')
  readFrame() {
    zbar=$(zbarText "$crop")
    zxing=$(zxingText "$crop")
    rows=$(python3 "$here/bar_row.py" "$crop" "$row" "$modules") && exact=yes || exact=no
    read=yes
  }
  deadline=$((${EPOCHREALTIME/./} + 5000000))
  [ "$mustBeExact" = no ] || deadline=$((deadline + 5000000))
  while :; do
    grim -t ppm -o HEADLESS-1 "$shot"
    convert "$shot" -crop "${dw}x${dh}+${dx}+${dy}" +repage "$crop"
    frame=$(md5sum <"$crop")
    if [ "$frame" = "$previous" ]; then same=$((same + 1)); else same=0; fi
    if [ "$frame" != "$lastFrame" ] && ((same > 0)); then
      readFrame
      if [ "$zbar" = "$text" ] && [ "$zxing" = "$text" ] && [ "$exact" = yes ]; then break; fi
      # A frame one decoder reads as the text is the text's: measured.
      if [ "$mustBeExact" = no ] && { [ "$zbar" = "$text" ] || [ "$zxing" = "$text" ]; }; then break; fi
    fi
    previous=$frame
    ((${EPOCHREALTIME/./} < deadline)) || break
    sleep 0.2
  done
  [ "$read" = yes ] || readFrame
  lastFrame=$frame
  local deviation module
  deviation=$(sed -n 's/.*elements off by up to \([0-9.]*\) module.*/\1/p' <<<"$rows")
  module=$(sed -n 's/^module \([0-9.]*\) px.*/\1/p' <<<"$rows")
  local zbarResult=yes zxingResult=yes
  [ "$zbar" = "$text" ] || zbarResult=no
  [ "$zxing" = "$text" ] || zxingResult=no
  results+=("| $scale | $run ($shell) | ${#text} | $zbarResult | $zxingResult | ${module:--} | ${deviation:--} | $exact |")
  if [ "$zbarResult$zxingResult$exact" != yesyesyes ]; then
    mkdir -p "${QUOBIX_BUILD_DIR:-$work}/wayland_scales"
    convert "$crop" "${QUOBIX_BUILD_DIR:-$work}/wayland_scales/$scale-$run-${#text}.png"
    if [ "$mustBeExact" = yes ]; then failures=$((failures + 1)); fi
  fi
}

for scale in "${scales[@]}"; do
  start_sway "$scale"
  for run in "${runs[@]}"; do
    start_program "$run"
    shell=$(awk '{print $5}' <<<"$rect")
    check_log "$run" "$shell"
    for text in "${texts[@]}"; do
      # Select all and type over it: every change redraws.
      wtype -s 100 -M ctrl -k a -m ctrl -k BackSpace
      wtype -s 100 -d 10 "$text"
      measure "$run" "$shell" "$text"
    done
    stop_program
  done
  stop_sway
done

echo "| scale | run | length | zbarimg | ZXingReader | module (px) | worst deviation (modules) | exact |"
echo "|---|---|---:|---|---|---:|---:|---|"
printf '%s\n' "${results[@]}"
((failures == 0)) || fail "$failures cases of the program's own choice did not read or were not exact"
