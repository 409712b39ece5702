#pragma once

// The main window's decision, without a toolkit: what a change of its edit
// box draws.
//
// How a front end uses it: on every change of 编辑框1, a change made by the
// program included, it calls mainTextChanged with the box's content and the
// checked state of the two radio buttons, then carries out the answer:
// clear 画板1, and when `draw` is set, call drawBarcode (with the quiet
// zone) on a copy of `text` in `codeSet`. The result is not used by the
// program; a front end may name the canvas after it for assistive tools.

#include "base/text.h"
#include "symbology/code_set.h"

struct MainWindowDrawing {
    // false: the canvas is only cleared and stays blank.
    bool draw = false;
    CodeSet codeSet = codeSetA;
    // mainText as drawBarcode leaves it: folded to half-width.
    Text text;
};

// Stores editText in mainText and decides: an empty text only clears; any
// other is drawn in the code set the radio buttons pick, tested in this
// order: 单选框1 checked, set A; else 单选框2 checked, set B; else set C. As
// laid out 单选框1 is checked and 单选框2 hidden, so this is set A.
MainWindowDrawing mainTextChanged(const Text& editText, bool radio1Checked, bool radio2Checked);
