#pragma once

// The main window's behaviour, without a toolkit: what a change of its edit
// box draws, and what 按钮1 does.
//
// How a front end uses it: on every change of 编辑框1, a change made by the
// program included, it calls mainTextChanged with the box's content and the
// checked state of the two radio buttons, then carries out the answer with
// redrawCanvas (app/canvas_drawing.h) on 画板1; it may name the canvas after
// what that returns, for assistive tools. A click on 按钮1 goes to
// openOrRaiseBatchWindow.

#include "app/barcode_pictures.h"
#include "app/canvas_drawing.h"
#include "app/canvas_menu.h"
#include "base/text.h"

#include <functional>

// Stores editText in mainText and decides: an empty text only clears; any
// other is drawn in the code set the radio buttons pick, tested in this
// order: 单选框1 checked, set A; else 单选框2 checked, set B; else set C. As
// laid out 单选框1 is checked and 单选框2 hidden, so this is set A. The
// text drawn is mainText folded to half-width, as drawBarcode leaves it.
CanvasDrawing mainTextChanged(const Text& editText, bool radio1Checked, bool radio2Checked);

// What 按钮1 asks of the main window's front end. The batch window meant is
// the one the front end made last.
struct MainFrontEnd {
    // Makes a new batch window from its layout, with no owner, centred on
    // the screen, and shows it (openBatchWindow, app/batch_window.h).
    std::function<void()> createBatchWindow;
    // Whether the batch window is minimised.
    std::function<bool()> batchWindowMinimised;
    // Shows it as it was before it was minimised, in front.
    std::function<void()> restoreBatchWindow;
    // Makes it the active window.
    std::function<void()> activateBatchWindow;
    // Copy and save of 画板1 (barcode_pictures.h).
    PictureFrontEnd pictures;
    // Hands a file to the open batch window, whose front end loads it with
    // loadChosenBatchFile (batch_window.h).
    std::function<void(const Text& path)> loadInBatchWindow{};
};

// 按钮1: one batch window at a time. When none is open a new one is made;
// the open one is restored when minimised, otherwise made the active window.
void openOrRaiseBatchWindow(const MainFrontEnd& frontEnd);

// A file from the desktop (dropped on the main window, or named on the
// command line): the batch window opened or raised (openOrRaiseBatchWindow),
// then the file loaded in it as if chosen there.
void openFileInBatchWindow(const MainFrontEnd& frontEnd, const Text& path);

// A paste into 编辑框1: the clipboard's text without the line ends (CR, LF)
// at its end, as one spreadsheet cell carries one. The front end inserts
// what this returns in place of the clipboard's text.
Text pastedMainText(const Text& clipboardText);

// A command of 画板1's context menu (canvas_menu.h); one disabled now does
// nothing.
void mainCanvasCommand(const MainFrontEnd& frontEnd, CanvasCommand command);
