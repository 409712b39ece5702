#pragma once

// Reads a module string back into symbol values through the width patterns
// of the loaded symbol table, for the encoder's tests and fuzz target.

#include "symbology/encoder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct Symbols {
    int start = -1;
    std::vector<int> data;
    int check = -1;
};

// The modules of a width pattern, bar first ("b" bar, "w" space): "2114"
// gives "bbwbwwww".
std::string modulesOfWidths(std::string_view widths);

// Start, data symbols and check of a module string, or nullopt when it is
// not start, symbols, check and the stop: every symbol but the stop three
// bars and three spaces of 1 to 4 modules, 11 in all, bar first, each a
// pattern of the table.
std::optional<Symbols> readModules(const ModuleString& modules);

}  // namespace test_support
