#!/usr/bin/env bash
# Leak check: the program under valgrind on a virtual X server, through a
# scripted run of both windows (typing in the main window, loading a file in
# the batch window, stepping to an end and answering the box), then both
# windows closed the way a window manager closes them, so the program ends
# normally and valgrind sees every value that should have been freed.
#
# Fails when a block is definitely or indirectly lost and the code that asked
# for it is ours: the innermost frame of its allocation stack, past the
# allocator and the C and C++ runtime, lies in the program file or in our
# ui/, render/ or symbology/ sources; a lost xcb reply counts as ours too
# (see is_ours below). Memory errors (invalid reads and writes, uninitialised
# values) at our code fail the check as well. Leaks of Qt, GLib, fontconfig,
# D-Bus and the X libraries are listed but ignored.
#
# Runs under quobix_add_e2e (QUOBIX_PROGRAM, QUOBIX_DECODE) or by hand:
#   QUOBIX_PROGRAM=build/quobix7-barcode \
#   QUOBIX_DECODE=build/tests/tools/decode_barcode \
#   bash tests/e2e/with_xvfb.sh tests/e2e/leak_check.sh
source "$(dirname "$0")/lib.sh"

sourceDir=$(cd "$(dirname "$0")/../.." && pwd)
program=$(readlink -f "$QUOBIX_PROGRAM")
command -v valgrind >/dev/null || fail "valgrind is not installed"

make_work_dir

# Everything runs many times slower under valgrind: waits are long.
waitLong() { # waitLong COMMAND...: until the command succeeds, up to 60 s
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  return 1
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true; }
hasWindow() { [ -n "$(visible "$1")" ]; }
decodesTo() { # decodesTo WINDOW X Y W H TEXT
  [ "$(decode_region "$1" "$2" "$3" "$4" "$5" 2>/dev/null || true)" = "$6" ]
}
batchWindow() { other_window "$main"; }
hasBatchWindow() { [ -n "$(batchWindow)" ]; }
notRunning() { ! kill -0 "$pid" 2>/dev/null; }

# Asks a window to close as a window manager does: a WM_DELETE_WINDOW
# message (Xvfb has no window manager, and xdotool here cannot send one).
closeWindow() {
  python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
EOF
}

file=$work/lines.txt
printf 'AB\r\nCD\r\nEF\r\n' >"$file"

valgrind --leak-check=full --num-callers=40 --child-silent-after-fork=yes \
  --xml=yes --xml-file="$work/valgrind.xml" --log-file="$work/valgrind.log" \
  "$program" &
pid=$!

# Stops waiting as soon as the program has died, and says why it did.
openedOrDied() { hasWindow "Vendral" || ! kill -0 "$pid" 2>/dev/null; }
if ! waitLong openedOrDied || ! hasWindow "Vendral"; then
  kill -0 "$pid" 2>/dev/null && state="still running" || state="gone"
  echo "DISPLAY=$DISPLAY; the program is $state; end of valgrind's log:" >&2
  tail -n 30 "$work/valgrind.log" >&2 || true
  fail "the main window did not open"
fi
main=$(visible "Vendral")

# Main window: type into the edit box; the canvas follows every change.
click_at "$main" "${mainEditClick[@]}"
xdotool type --delay 50 "AB12"
waitLong decodesTo "$main" "${mainCanvas[@]}" "AB12" || fail "the main window did not draw AB12"
xdotool key BackSpace # a global key only once a file is loaded
waitLong decodesTo "$main" "${mainCanvas[@]}" "AB1" || fail "the main window did not draw AB1"

# Batch window: choose the file, start, step to the end and answer the box,
# step back.
batch=$(open_batch_window "$main" 60)
click_at "$batch" "${chooseButton[@]}"
waitLong hasWindow "^(Open|打开)$" || fail "the file dialog did not open"
timeout 20 xdotool windowfocus --sync "$(visible "^(Open|打开)$")" 2>/dev/null || true
enter_file_name "$file"
waitLong eval '! hasWindow "^(Open|打开)$"' || fail "the file dialog did not close"
# The dialog's window is gone some time before the batch window takes
# clicks again, and a click in between is lost. Start is disabled once it has
# worked, so clicking it again until the first line shows is safe.
started=false
for _ in $(seq 6); do
  click_at "$batch" "${startButton[@]}"
  for _ in $(seq 100); do decodesTo "$batch" "${batchCanvas[@]}" "AB" && { started=true; break; }; sleep 0.1; done
  $started && break
done
$started || fail "start did not show AB"
xdotool key space
waitLong decodesTo "$batch" "${batchCanvas[@]}" "CD" || fail "Space did not show CD"
xdotool key --delay 120 space space
waitLong hasWindow "^信息：$" || fail "no box at the end of the file"
timeout 20 xdotool windowfocus --sync "$(visible "^信息：$")" key Return 2>/dev/null || true
waitLong eval '! hasWindow "^信息：$"' || fail "the box did not close"
waitLong decodesTo "$batch" "${batchCanvas[@]}" "EF" || fail "the batch window does not show EF"
xdotool key BackSpace
waitLong decodesTo "$batch" "${batchCanvas[@]}" "CD" || fail "Backspace did not show CD"

# Both windows closed: the program ends by itself.
closeWindow "$batch"
waitLong eval '! hasBatchWindow' || fail "the batch window did not close"
closeWindow "$main"
waitLong notRunning || fail "the program did not end after its last window closed"
status=0
wait "$pid" || status=$?
pid=""
((status == 0)) || fail "the program ended with exit code $status"

# Reads valgrind's report: one line per finding, ours first.
python3 - "$work/valgrind.xml" "$program" "$sourceDir" <<'EOF'
import os, re, sys
import xml.etree.ElementTree as ET

report, program, source = sys.argv[1], sys.argv[2], sys.argv[3]
ours_dirs = tuple(os.path.join(source, d) for d in ("ui", "render", "symbology"))
# The allocator and the language runtime: the frame that matters is the one
# that called them.
runtime = re.compile(r"(vgpreload_|/libc\.so|/libstdc\+\+\.so|/libgcc_s\.so|/ld-linux|/libm\.so)")
xcb = re.compile(r"/libxcb(-keysyms)?\.so")

def frames(error):
    stack = error.find("stack")
    return [] if stack is None else stack.findall("frame")

def where(frame):
    fn = frame.findtext("fn", "???")
    directory, name = frame.findtext("dir"), frame.findtext("file")
    if name:
        return f"{fn} ({os.path.join(directory or '', name)}:{frame.findtext('line', '?')})"
    return f"{fn} (in {frame.findtext('obj', '?')})"

def ours(frame):
    obj, directory = frame.findtext("obj", ""), frame.findtext("dir", "")
    return os.path.realpath(obj) == program or directory.startswith(ours_dirs)

def callers(error):
    # The frames past the allocator and the runtime, innermost first.
    return [f for f in frames(error) if not runtime.search(f.findtext("obj", ""))]

def is_ours(error):
    past = callers(error)
    if not past:
        return False
    if error.findtext("kind", "").startswith("Leak_") and xcb.search(past[0].findtext("obj", "")):
        # A lost xcb reply or key symbol table. Its stack cannot name the
        # owner: libxcb reads replies on whichever thread waits on the
        # connection, mostly Qt's event reader. Qt frees its own; the only
        # other caller of xcb is our hot key backend.
        return True
    # Inside xcb calls (requests flushed, replies parsed) the caller is the
    # first frame past them.
    for frame in past:
        if not xcb.search(frame.findtext("obj", "")):
            return ours(frame)
    return False

root = ET.parse(report).getroot()
ours_found, others = [], []
for error in root.findall("error"):
    kind = error.findtext("kind", "")
    if kind.startswith("Leak_") and kind not in ("Leak_DefinitelyLost", "Leak_IndirectlyLost"):
        continue
    text = error.findtext("xwhat/text") or error.findtext("what") or kind
    line = f"{kind}: {text}\n    at " + "\n    by ".join(where(f) for f in frames(error)[:12])
    (ours_found if is_ours(error) else others).append(line)

print(f"valgrind: {len(ours_found)} finding(s) in our code, {len(others)} elsewhere (ignored)")
for line in others:
    print("ignored " + line.splitlines()[0])
for line in ours_found:
    print("OURS " + line)
sys.exit(1 if ours_found else 0)
EOF
echo "PASS"
