#pragma once

#include "symbology/code_set.h"

#include <string>
#include <string_view>

// "b" for one module of bar, "w" for one module of space, left to right.
using ModuleString = std::string;

// Row number (1..107) of the first row whose text in the code set's column
// equals chunk byte for byte, or 0 when none does.
int findSymbol(std::string_view chunk, CodeSet codeSet);

// The complete symbol of text: start, one data symbol per chunk found in the
// code set's column (others are skipped), check symbol, stop. Never fails;
// 11 * (k + 2) + 13 modules for k data symbols. A code set other than B or C
// is taken as A.
ModuleString encodeModules(std::string_view text, CodeSet codeSet);
