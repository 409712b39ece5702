"""The check of scans in the running program, read over AT-SPI: a scanner
keyboard (a master keyboard of its own named "Barcode Scanner", typing
through XTEST 3 ms a key) scans into another X client that holds the focus,
and the batch window's 复选框1 and 标签4 are driven and read as assistive
tools do.

batch_scan.py FILE CLIENT_WINDOW CLIENT_LOG TYPE_KEYS: FILE holds the lines
ORDER 001, CD 22, EF 33; CLIENT_LOG is what the client writes ("text:..."
at each change of its edit box, "return" at each Return)."""

import subprocess
import sys
import time

import pyatspi

import accessible_names as at
from accessible_names import fail, find, frame_with_button, name_of, press, wait_for

path, client, client_log, type_keys = sys.argv[1:5]
SCANNER = "Barcode Scanner"
CHECK_BOX = "扫描后自动下一条"
LINES = ["ORDER 001", "CD 22", "EF 33"]


def scan(text, gap_ms=3):
    """The scanner types text and Return, 3 ms a key unless told; returns
    once the server has taken in every key."""
    subprocess.run([type_keys, client, SCANNER, str(gap_ms), text + "\\n"], check=True)


def hand_key(name):
    # At a hand's pace, apart from any earlier key.
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", name], check=True)


def client_text():
    texts = [line[5:] for line in open(client_log, encoding="utf-8").read().splitlines() if line.startswith("text:")]
    return texts[-1] if texts else ""


def client_returns():
    return open(client_log, encoding="utf-8").read().splitlines().count("return")


def focused_window():
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()


def main():
    application = wait_for("no program named quobix7-barcode on the accessibility bus", at.program, 20)
    at.shown = application
    main_frame = wait_for("no main window", lambda: frame_with_button(application, "批量条码"))
    # The scanner's keyboard is there before the keys are claimed, so they
    # are claimed on it too.
    subprocess.run([type_keys, client, SCANNER, "0"], check=True)
    press(main_frame, "批量条码")
    batch = wait_for("批量条码 opened no batch window", lambda: frame_with_button(application, "确定开始"))
    canvas = wait_for("no canvas in the batch window", lambda: find(batch, pyatspi.ROLE_CANVAS))
    box = wait_for("no check box " + CHECK_BOX, lambda: find(batch, pyatspi.ROLE_CHECK_BOX, CHECK_BOX))

    def label4():
        # 标签4 is made right after 复选框1.
        after = box.parent[box.getIndexInParent() + 1]
        return after if after is not None and after.getRole() == pyatspi.ROLE_LABEL else None

    status = wait_for("no 标签4 after 复选框1", label4)

    def expect(what, line, says, seconds=5):
        """The canvas draws line and 标签4 says `says` within `seconds`."""
        wait_for("%s: the canvas draws %r (it draws %r)" % (what, line, name_of(canvas)),
                 lambda: name_of(canvas) == line, seconds)
        wait_for("%s: 标签4 says %r (it says %r)" % (what, says, name_of(status)),
                 lambda: name_of(status) == says, seconds)
        print("ok: %s: %r, %r" % (what, line, says))

    def stays(what, line, says):
        # Past the 150 ms that end a burst, with room to spare.
        time.sleep(0.6)
        if name_of(canvas) != line or name_of(status) != says:
            fail("%s: the canvas draws %r and 标签4 says %r, not %r and %r"
                 % (what, name_of(canvas), name_of(status), line, says))
        print("ok: %s: stays at %r, %r" % (what, line, says))

    def received(what, before, text, returns):
        wait_for("%s: the client received %r after %r (it has %r)" % (what, text, before, client_text()),
                 lambda: client_text() == before + text and client_returns() == returns)
        print("ok: %s: the client received %r and Return" % (what, text))

    def checked():
        return box.getState().contains(pyatspi.STATE_CHECKED)

    if not box.getState().contains(pyatspi.STATE_ENABLED) or checked():
        fail("复选框1 is not enabled and unchecked at start")
    if name_of(status) != "":
        fail("标签4 says %r before any line" % name_of(status))

    press(batch, "选择文件")
    wait_for("the file dialog did not open", lambda: find(application, pyatspi.ROLE_DIALOG) is not None)
    time.sleep(0.3)  # the file name box takes the focus as the dialog shows
    subprocess.run(["xdotool", "type", "--delay", "5", path], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    wait_for("the file dialog did not close", lambda: find(application, pyatspi.ROLE_DIALOG) is None)
    start = find(batch, pyatspi.ROLE_PUSH_BUTTON, "确定开始")
    wait_for("确定开始 stays disabled", lambda: start.getState().contains(pyatspi.STATE_ENABLED))
    press(batch, "确定开始")
    expect("确定开始", LINES[0], "第 1 / 3 行")

    # From here on the other program has the focus.
    subprocess.run(["xdotool", "windowfocus", "--sync", client], check=True)
    typed = client_text()
    returns = client_returns()

    # Unchecked: a scan steps nothing, as before there was a check.
    scan(LINES[0])
    returns += 1
    received("unchecked", typed, LINES[0], returns)
    typed += LINES[0]
    stays("a scan with 复选框1 unchecked", LINES[0], "第 1 / 3 行")

    box.queryAction().doAction(0)
    wait_for("复选框1 does not check", checked)
    if focused_window() != client:
        fail("checking 复选框1 over AT-SPI took the focus")

    # A matching scan steps on within a second; the client gets it whole.
    scan(LINES[0])
    scanned = time.monotonic()
    returns += 1
    wait_for("the scan of line 1 did not step", lambda: name_of(canvas) == LINES[1], 5)
    took = time.monotonic() - scanned
    if took > 1:
        fail("the scan of line 1 stepped after %.2f s, later than 1 s" % took)
    expect("a scan of line 1", LINES[1], "第 2 / 3 行")
    received("a scan of line 1", typed, LINES[0], returns)
    typed += LINES[0]

    # A wrong scan: no step, and 标签4 says what was scanned.
    scan("XYZ 999")
    returns += 1
    expect("a wrong scan", LINES[1], "扫描内容不符：XYZ 999")
    received("a wrong scan", typed, "XYZ 999", returns)
    typed += "XYZ 999"

    # The line's text typed at a hand's pace (on the scanner's keyboard, so
    # that its space is no step): no scan.
    scan(LINES[1], 100)
    returns += 1
    received("typed at 100 ms a key", typed, LINES[1], returns)
    typed += LINES[1]
    stays("the line typed at 100 ms a key", LINES[1], "扫描内容不符：XYZ 999")

    # Space and Backspace as before; 标签4 follows them.
    hand_key("BackSpace")
    expect("Backspace", LINES[0], "第 1 / 3 行√")
    hand_key("space")
    expect("Space", LINES[1], "第 2 / 3 行")
    scan(LINES[1])
    returns += 1
    expect("a scan of line 2", LINES[2], "第 3 / 3 行")
    received("a scan of line 2", typed, LINES[1], returns)
    typed += LINES[1]

    # The last line: no step, no box, the client keeps the focus.
    scan(LINES[2])
    returns += 1
    expect("a scan of the last line", LINES[2], "全部扫完")
    received("a scan of the last line", typed, LINES[2], returns)
    time.sleep(0.5)
    if find(application, pyatspi.ROLE_ALERT) is not None or find(application, pyatspi.ROLE_DIALOG) is not None:
        fail("the scan of the last line opened a box")
    if focused_window() != client:
        fail("the scan of the last line took the focus from the client (%s)" % focused_window())
    print("ok: no box, and the client keeps the focus")
    hand_key("BackSpace")
    expect("Backspace after the last line", LINES[1], "第 2 / 3 行√")


main()
