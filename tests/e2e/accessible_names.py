"""Reads the accessible names of both canvases of the running program over
AT-SPI after a barcode, a refusal and a clear, driving the windows through
their accessible actions and the hot keys through xdotool.

accessible_names.py FILE: FILE holds the lines AB, abc, an empty line, CD."""

import subprocess
import sys
import time

import pyatspi

REFUSED_SET_A = "所输入字符超出code128A编码范围"
REFUSED_CHINESE = "条码不支持中文"


shown = None  # the application, once found: its tree is printed on a failure


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    if shown is not None:
        try:
            for node, depth in walk_with_depth(shown):
                print("  %s%s %r" % ("  " * depth, node.getRoleName(), node.name), file=sys.stderr)
        except Exception as error:
            print("  (tree unreadable: %s)" % error, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=10):
    """The first true value of probe(), or a failure naming `what` once
    `seconds` have passed: the bound tells late from never."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # an object that went away meanwhile
            last = error
        time.sleep(0.1)
    fail("%s%s" % (what, " (%s)" % last if last else ""))


def walk_with_depth(node, depth=0):
    if node is None or depth > 40:
        return
    yield node, depth
    for child in node:
        yield from walk_with_depth(child, depth + 1)


def walk(node):
    for found, _ in walk_with_depth(node):
        yield found


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "quobix7-barcode":
            return application
    return None


def windows(application):
    """The top-level windows (a plain widget window reads as a filler)."""
    return [child for child in application if child is not None]


def find(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def frame_with_button(application, button):
    for frame in windows(application):
        if find(frame, pyatspi.ROLE_PUSH_BUTTON, button) is not None:
            return frame
    return None


def name_of(node):
    node.clearCache()
    return node.name


def expect_name(canvas, expected, when, seconds=10):
    deadline = time.monotonic() + seconds
    while name_of(canvas) != expected:
        if time.monotonic() > deadline:
            fail("%s: the canvas is named %r, not %r" % (when, name_of(canvas), expected))
        time.sleep(0.1)
    print("ok: %s -> %r" % (when, expected))


def press(frame, button):
    node = find(frame, pyatspi.ROLE_PUSH_BUTTON, button)
    if node is None:
        fail("no button %r" % button)
    node.queryAction().doAction(0)


def key(name):
    # At a hand's pace: a press that follows the keyboard's previous one
    # within 50 ms is taken for a scanner's typing and passes through.
    time.sleep(0.1)
    subprocess.run(["xdotool", "key", name], check=True)


def main():
    path = sys.argv[1]
    global shown
    application = wait_for("no program named quobix7-barcode on the accessibility bus", program, 20)
    shown = application

    # Main window: the edit box written as a user's typing would.
    main_frame = wait_for("no main window", lambda: frame_with_button(application, "批量条码"))
    canvas = wait_for("no canvas in the main window", lambda: find(main_frame, pyatspi.ROLE_CANVAS))
    edit = find(main_frame, pyatspi.ROLE_TEXT)
    if edit is None:
        fail("no edit box in the main window")
    expect_name(canvas, "", "main window at start")
    for typed, name, when in [
        ("AB-12", "AB-12", "main window, barcode"),
        ("abc", REFUSED_SET_A, "main window, refusal"),
        ("", "", "main window, cleared after a refusal"),
        ("ＱＵＯ７", "QUO7", "main window, full-width barcode"),
        ("条码", REFUSED_CHINESE, "main window, Chinese refused"),
        ("Q7", "Q7", "main window, barcode after a refusal"),
        ("", "", "main window, cleared after a barcode"),
    ]:
        edit.queryEditableText().setTextContents(typed)
        expect_name(canvas, name, when)

    # Batch window: opened from the main window, the file chosen in the real
    # dialog, then stepped by the start button and the Space hot key.
    press(main_frame, "批量条码")
    batch_frame = wait_for("批量条码 opened no batch window", lambda: frame_with_button(application, "确定开始"))
    batch_canvas = wait_for("no canvas in the batch window", lambda: find(batch_frame, pyatspi.ROLE_CANVAS))
    expect_name(batch_canvas, "", "batch window, blank at opening")
    press(batch_frame, "选择文件")
    wait_for("the file dialog did not open", lambda: find(application, pyatspi.ROLE_DIALOG) is not None)
    time.sleep(0.3)  # the file name box takes the focus as the dialog shows
    subprocess.run(["xdotool", "type", "--delay", "5", path], check=True)
    key("Return")
    wait_for("the file dialog did not close", lambda: find(application, pyatspi.ROLE_DIALOG) is None)
    start = find(batch_frame, pyatspi.ROLE_PUSH_BUTTON, "确定开始")
    wait_for("确定开始 stays disabled after the file was chosen",
             lambda: start.getState().contains(pyatspi.STATE_ENABLED))
    press(batch_frame, "确定开始")
    expect_name(batch_canvas, "AB", "batch window, line 1 barcode")
    key("space")
    expect_name(batch_canvas, REFUSED_SET_A, "batch window, line 2 refused")
    key("space")
    expect_name(batch_canvas, "", "batch window, line 3 empty")
    key("space")
    expect_name(batch_canvas, "CD", "batch window, line 4 barcode")
    # The main window's canvas is its own.
    expect_name(canvas, "", "main window, untouched by the batch window")


if __name__ == "__main__":
    main()
