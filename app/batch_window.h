#pragma once

// The batch window's behaviour, without a toolkit: choosing and loading a
// file, start, the hot key steps, the refusal of the keys, the 打开文件
// button and closing. The navigation state is program-wide (Globals) and
// outlives the window.
//
// How a front end uses it:
// 1. When it builds a window (from batchWindowLayout, layout.h), it calls
//    openBatchWindow and keeps the number in its BatchFrontEnd, whose
//    members carry out what the routines ask, in the order they ask it.
//    Once the window is built it calls batchScanCheckAvailable.
// 2. It forwards each event to the routine of that event: a click on
//    按钮1 to chooseBatchFile, on 按钮3 to startBatch, on 按钮2 to
//    openBatchFile; Ctrl+V, where no edit box takes the key, to
//    pasteBatchList; a file dropped on the window to loadChosenBatchFile;
//    a hot key press (the feedback event of 标签2) to
//    hotKeyStep; a claim the desktop takes back later to batchKeyRefused;
//    a change of scale to batchScaleChanged; a change of 复选框1 to
//    scanCheckToggled, a scan to batchScanned; the window closing to
//    batchWindowClosing, and its destruction to batchWindowDestroyed.
// 3. It never changes the navigation state itself, and never destroys a
//    window the user closes: it hides it, and destroyWindow is called.
//
// Re-entrancy. A message box and the open-file dialog run loops of their
// own: while showMessage or chooseFile waits, the front end goes on
// forwarding events, so a routine can run again inside an earlier run. Each
// run completes; the waiting one then redraws whatever currentLine holds by
// then, or nothing when its window has closed in the meantime. The front end
// outlives every call into this layer: a window closed inside a box, or
// inside a second box opened inside the first, is destroyed (destroyWindow)
// only after the outermost call has returned, so no routine ever runs on a
// destroyed front end, and no member of BatchFrontEnd is destroyed while it
// runs.

#include "app/barcode_pictures.h"
#include "app/canvas_drawing.h"
#include "app/canvas_menu.h"
#include "base/text.h"

#include <functional>
#include <optional>

// Styles of showMessage: no icon, or the error (stop) icon.
inline constexpr int plainMessageStyle = 0;
inline constexpr int errorMessageStyle = 16;

// Virtual-key codes of the two hot keys, claimed with no modifier.
inline constexpr int spaceKey = 32;
inline constexpr int backspaceKey = 8;

// What one batch window does when asked. Members marked optional may be
// left empty.
struct BatchFrontEnd {
    // The window's number from openBatchWindow.
    int window = 0;

    // The open-file dialog (filter texts::textFileFilter), starting with
    // initialFile filled in; the chosen file's full path, or nothing when
    // the user cancels.
    std::function<std::optional<Text>(const Text& initialFile)> chooseFile;
    // A box titled texts::messageTitle with one OK button, modal for the
    // whole program, in one of the styles above. Returns when OK has been
    // pressed; until then further events of the window may be forwarded.
    std::function<void(const Text& text, int style)> showMessage;
    // Writes 编辑框1. The routine that asks loads the path itself: the
    // front end forwards no change event of that box.
    std::function<void(const Text& path)> writePath;
    std::function<void(bool enabled)> setStartEnabled;
    // registerHotKey for this window with 标签2 as the target, no modifier:
    // the new id, or 0 when the key is refused.
    std::function<int(int keyCode)> claimKey;
    // Gives the key of that id back; ids of 0 are never passed.
    std::function<void(int id)> releaseKey;
    // Optional: the window hears of no later refusal of its keys any more.
    std::function<void()> stopKeyRefusals;
    // Shows `drawing` on 画板1 (redrawCanvas, canvas_drawing.h: cleared,
    // then the line in code set A with the quiet zone), then writes
    // drawing.text into 标签1. The text is already folded to half-width, as
    // drawBarcode leaves it.
    std::function<void(const CanvasDrawing& drawing)> redraw;
    // Opens the file with the desktop's default program for its type.
    // Passed only the path of an existing file.
    std::function<void(const Text& path)> openFile;
    // The clipboard's text, in GBK (utf16ToGbk, base/file_text.h, from the
    // system's Unicode text), or nothing when the clipboard holds no text.
    std::function<std::optional<Text>()> readClipboardText{};
    // Optional: moves the keyboard focus to the main window, if it is open.
    std::function<void()> handFocusToMainWindow;
    // Copy, save and export of 画板1 (barcode_pictures.h). Its windowOpen is
    // the layer's own.
    PictureFrontEnd pictures;
    // Destroys the closed window, and this front end with it. Called once
    // for a closed window, when no call into this layer is running any more
    // (at once when none was); never called for a window destroyed without
    // closing.
    std::function<void()> destroyWindow;

    // The check of scans. Optional: a front end without them has no
    // 复选框1 and 标签4.
    // Writes 标签4, in red or in black.
    std::function<void(const Text& text, bool red)> showStatus;
    // Whether the text fits 标签4 in its font.
    std::function<bool(const Text& text)> statusFits;
    // 复选框1 enabled, or disabled with the tooltip.
    std::function<void(bool enabled, const Text& tooltip)> setScanCheckAvailable;
    // Scans are wanted from now on (batchScanned), or no longer.
    std::function<void(bool watch)> watchScans;
};

// A new batch window: its state starts as laid out (no file confirmed, no
// refusal heard). Returns the window's number, never 0 and never returned
// before in this run; the window opened before is no longer the open one.
int openBatchWindow();

// 按钮1: the dialog, then the dialog's file name written into 编辑框1 and
// loaded, whatever the outcome: a cancel loads the previous choice again, or
// the empty text when nothing has been confirmed in the window yet; with a
// pasted list loaded, a cancel keeps it.
void chooseBatchFile(const BatchFrontEnd& frontEnd);

// The content of 编辑框1 written as `path`: 按钮3 enabled, the file read
// (fileText, base/file_text.h: its encoding decided from its bytes) and cut
// into lines (splitLines), the navigation back to line 1, 画板1 and 标签1
// cleared (redraw with nothing to draw) when they showed a line, and
// currentLine emptied, both keys claimed afresh (the old claims
// given back first), and the refusal box when neither key could be had.
void loadBatchFile(const BatchFrontEnd& frontEnd, const Text& path);

// A file given from the desktop (dropped on a window, or named on the
// command line), loaded as if chosen in the dialog: it becomes the dialog's
// file name, which its next opening starts with, and is written into
// 编辑框1 and loaded. A file that does not exist, or a folder, loads as an
// empty file does.
void loadChosenBatchFile(const BatchFrontEnd& frontEnd, const Text& path);

// Ctrl+V and 粘贴条码清单: the clipboard's text becomes the list, cut as a
// file's text is (splitLines), and is from then on loaded as a file's is:
// 编辑框1 says （剪贴板）, 按钮3 enabled, the navigation back to line 1, the
// canvas and 标签1 cleared, the keys claimed. An empty clipboard, or one
// without text, changes nothing and says 剪贴板中没有文字.
void pasteBatchList(const BatchFrontEnd& frontEnd);

// 按钮3: disabled; then the next line, or a message; then the redraw. Before
// a file is confirmed it only says so, and draws nothing.
void startBatch(const BatchFrontEnd& frontEnd);

// A hot key press, with the id registerHotKey returned for it: Space steps
// forward, Backspace back, or a message says why not; any other id changes
// nothing. Every press ends with the redraw.
void hotKeyStep(const BatchFrontEnd& frontEnd, int id);

// The desktop has taken back the key of that id after granting it.
void batchKeyRefused(const BatchFrontEnd& frontEnd, int id);

// 按钮2, with the content of 编辑框1. With a pasted list loaded there is no
// file: a box says so.
void openBatchFile(const BatchFrontEnd& frontEnd, const Text& pathBoxText);

// A command of 画板1's context menu (canvas_menu.h), or Ctrl+C standing for
// copyBarcode, Ctrl+V for pasteList; one disabled now does nothing. An export reads batchLines
// only: the navigation and the keys stay as they are.
void batchCanvasCommand(const BatchFrontEnd& frontEnd, CanvasCommand command);

// The window's canvas is shown at another scale: the line it shows is
// drawn again for it; a canvas still blank stays blank.
void batchScaleChanged(const BatchFrontEnd& frontEnd);

// The window closes: the keys go back to the other programs and the focus
// to the main window; then the window is destroyed (destroyWindow), after
// every call running now has returned. The navigation state stays as it is.
// A window no longer the open one is only destroyed; closed again, nothing
// more happens.
void batchWindowClosing(const BatchFrontEnd& frontEnd);

// Whether the keys that go to other programs can be seen here (keysSeen):
// 复选框1 enabled, or else disabled with a tooltip that says why.
void batchScanCheckAvailable(const BatchFrontEnd& frontEnd, bool keysSeen);

// 复选框1 checked or unchecked: scans are watched while it is checked, and
// 标签4 shows whether the line on show has been confirmed.
void scanCheckToggled(const BatchFrontEnd& frontEnd, bool checked);

// A scan typed into another program (GBK). With 复选框1 checked and a line
// on show: the shown line steps on as Space does, or at the last line 标签4
// says 全部扫完 (no box: it would take the focus from that program), or a
// scan of anything else leaves the line and 标签4 says what was scanned.
// The text is dropped once compared.
void batchScanned(const BatchFrontEnd& frontEnd, const Text& scanned);

// The window is destroyed, closed or not: its keys go back if closing has
// not given them back already.
void batchWindowDestroyed(const BatchFrontEnd& frontEnd);
