"""Lists as operators have them, in the running program, read over AT-SPI
and off screenshots with both decoders: the program was started with a file
on its command line; then every sample file is chosen in the real dialog, a
column is pasted with Ctrl+V from the clipboard (xclip), and a file is
dropped on the main window (xdnd_drop).

lines.py DATA WORK XDND_DROP: DATA holds the sample files (tests/data), the
first of which the program was started with; WORK is a scratch folder."""

import os
import subprocess
import sys
import time

import pyatspi

import accessible_names as at
from accessible_names import fail, find, frame_with_button, name_of, press, wait_for

data, work, xdnd_drop = sys.argv[1:4]
LINES = ["ORDER 001", "P-2024-17", "条码测试", "XY 42", "LAST.5"]
REFUSED_CHINESE = "条码不支持中文"
SAMPLES = ["lines_gbk_crlf.txt", "lines_utf8_crlf.txt", "lines_utf8_bom_crlf.txt", "lines_utf16le_bom_crlf.txt",
           "lines_utf8_lf.txt"]


def decoded(canvas):
    """What zbarimg and ZXingReader read off a screenshot of the canvas."""
    extents = canvas.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    shot = os.path.join(work, "canvas.png")
    subprocess.run(["import", "-window", "root", "-crop",
                    "%dx%d+%d+%d" % (extents.width, extents.height, extents.x, extents.y), "+repage", shot],
                   check=True)
    zbar = subprocess.run(["zbarimg", "-q", "--raw", "--nodbus", "-Sdisable", "-Scode128.enable", shot],
                          capture_output=True, text=True).stdout.strip()
    zxing = subprocess.run(["ZXingReader", "-format", "Code128", "-bytes", shot],
                           capture_output=True, text=True).stdout.strip()
    return zbar, zxing


def expect_line(batch, canvas, line, when):
    """The canvas shows the line's bars, read by both decoders, and 标签1
    its text; a Chinese line shows the refusal and 标签1 the characters."""
    expected = REFUSED_CHINESE if line == "条码测试" else line
    at.expect_name(canvas, expected, when)
    wait_for("%s: no label %r" % (when, line), lambda: find(batch, pyatspi.ROLE_LABEL, line) is not None, 5)
    if expected == line:
        readings = wait_for("%s: both decoders read %r" % (when, line),
                            lambda: decoded(canvas) == (line, line) and (line, line), 5)
        print("ok: %s -> zbar and ZXing read %r" % (when, readings[0]))


def key(name):
    at.key(name)


def step_through(batch, canvas, when):
    """确定开始, then Space through the five lines."""
    start = find(batch, pyatspi.ROLE_PUSH_BUTTON, "确定开始")
    wait_for("%s: 确定开始 stays disabled" % when, lambda: start.getState().contains(pyatspi.STATE_ENABLED))
    press(batch, "确定开始")
    for number, line in enumerate(LINES, 1):
        if number > 1:
            key("space")
        expect_line(batch, canvas, line, "%s, line %d" % (when, number))


def path_box(batch):
    return find(batch, pyatspi.ROLE_TEXT)


def expect_path(batch, path, when):
    box = path_box(batch)
    wait_for("%s: the path box says %r, not %r" % (when, box and name_text(box), path),
             lambda: name_text(path_box(batch)) == path, 5)


def name_text(box):
    box.clearCache()
    text = box.queryText()
    return text.getText(0, text.characterCount)


def window_ids():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Vendral"], capture_output=True,
                           text=True).stdout.split()
    return found


def window_at(node):
    """The X window that holds the accessible node's top-left corner."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for window in window_ids():
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                               text=True).stdout
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        if x <= extents.x < x + w and y <= extents.y < y + h:
            return window
    fail("no X window holds %r" % node.name)


def main():
    application = wait_for("no program named quobix7-barcode on the accessibility bus", at.program, 20)
    at.shown = application
    main_frame = wait_for("no main window", lambda: frame_with_button(application, "批量条码"))

    # The file on the command line: the batch window opened with it loaded.
    first = os.path.join(data, SAMPLES[0])
    batch = wait_for("the file on the command line opened no batch window",
                     lambda: frame_with_button(application, "确定开始"))
    canvas = wait_for("no canvas in the batch window", lambda: find(batch, pyatspi.ROLE_CANVAS))
    expect_path(batch, first, "command line")
    step_through(batch, canvas, SAMPLES[0] + " from the command line")

    # Each other file chosen in the real dialog: the canvas and 标签1 are
    # cleared at once, then its five lines step as the first file's.
    for sample in SAMPLES[1:]:
        path = os.path.join(data, sample)
        press(batch, "选择文件")
        wait_for("the file dialog did not open", lambda: find(application, pyatspi.ROLE_DIALOG) is not None)
        time.sleep(0.3)  # the file name box takes the focus as the dialog shows
        # Clear the name the dialog starts with, then type the new one.
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "5", path], check=True)
        key("Return")
        wait_for("the file dialog did not close", lambda: find(application, pyatspi.ROLE_DIALOG) is None)
        expect_path(batch, path, sample)
        at.expect_name(canvas, "", sample + ", the canvas cleared by the new file")
        if find(batch, pyatspi.ROLE_LABEL, "LAST.5") is not None:
            fail(sample + ": 标签1 still shows the last file's line")
        step_through(batch, canvas, sample)

    # A column pasted with Ctrl+V: the clipboard's owner is xclip, in the
    # foreground so that its pid is the one to end.
    clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        clipboard.stdin.write("\r\n".join(LINES).encode("utf-8") + b"\r\n")
        clipboard.stdin.close()
        time.sleep(0.3)
        subprocess.run(["xdotool", "windowfocus", "--sync", window_at(canvas)], check=True)
        key("ctrl+v")
        expect_path(batch, "（剪贴板）", "pasted column")
        at.expect_name(canvas, "", "pasted column, the canvas cleared")
        step_through(batch, canvas, "pasted column")
    finally:
        clipboard.kill()
        clipboard.wait()

    # A file dropped on the main window loads in the batch window.
    dropped = os.path.join(data, SAMPLES[-1])
    main_canvas = find(main_frame, pyatspi.ROLE_CANVAS)
    result = subprocess.run([xdnd_drop, window_at(main_canvas), dropped])
    if result.returncode != 0:
        fail("the main window did not take the dropped file (xdnd_drop %d)" % result.returncode)
    expect_path(batch, dropped, "dropped on the main window")
    step_through(batch, canvas, "dropped on the main window")


if __name__ == "__main__":
    main()
