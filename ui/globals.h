#pragma once

#include "base/text.h"

// Every program-wide value: reset by initGlobals at start-up, freed by
// releaseGlobals at exit. The windows only borrow them, so the batch
// navigation outlives its window.
struct Globals {
    Text mainText;
    SharedText batchFileText;
    TextList batchLines;
    int nextLineNumber = 0;
    Text currentLine;
    int nextKeyId = 0;
    int previousKeyId = 0;
};

Globals& globals();

// Creates the empty symbol table (107 rows of empty texts) and resets every
// other value to its start.
void initGlobals();

// Frees the table and every program-wide text and list.
void releaseGlobals();
