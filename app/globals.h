#pragma once

// Program-wide state. A front end calls initGlobals at start-up (before it
// loads the symbol table) and has releaseGlobals run at exit; in between the
// routines of main_window.h and batch_window.h read and change these values,
// and a front end only reads them.

#include "app/scan_check.h"
#include "base/text.h"
#include "symbology/code_set.h"

#include <optional>

// What the open batch window keeps beyond the navigation: at most one batch
// window is open at a time, and opening one starts these over.
struct BatchWindowState {
    // The number of the open batch window (openBatchWindow), 0 when none is
    // open. Events of a window that is no longer the open one change nothing.
    int window = 0;
    // 通用对话框1's file name: empty until a file is confirmed in the window.
    Text dialogFileName;
    // Whether the list loaded is the clipboard's, not a file's.
    bool pastedList = false;
    // Whether the latest claim of each key has been refused, at once or
    // later; the user hears of it once per window, when both are.
    bool nextRefused = false;
    bool previousRefused = false;
    bool refusalShown = false;
    // Whether the window's claims have been given back since its last load.
    bool keysReleased = false;
    // The line the window's canvas shows, as drawn; none before the first.
    std::optional<Text> shownLine;
    // 复选框1 and what its scans have found.
    ScanCheck scanCheck;
};

// Every program-wide value: reset by initGlobals at start-up, freed by
// releaseGlobals at exit. The windows only borrow them, so the batch
// navigation outlives its window.
struct Globals {
    Text mainText;
    // The code set mainText was last drawn in.
    CodeSet mainCodeSet = codeSetA;
    SharedText batchFileText;
    TextList batchLines;
    int nextLineNumber = 0;
    Text currentLine;
    int nextKeyId = 0;
    int previousKeyId = 0;
    BatchWindowState batchWindow;
};

Globals& globals();

// Creates the empty symbol table (107 rows of empty texts) and resets every
// other value to its start.
void initGlobals();

// Frees the table and every program-wide text and list.
void releaseGlobals();
