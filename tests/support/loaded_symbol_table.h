#pragma once

// The symbol table as the program has it after start-up, for the tests and
// fuzz targets below the windows: created and loaded while this lives,
// released after.

#include "symbology/symbol_table.h"

namespace test_support {

class LoadedSymbolTable {
public:
    LoadedSymbolTable()
    {
        createSymbolTable();
        loadSymbolTable();
    }
    ~LoadedSymbolTable() { releaseSymbolTable(); }
    LoadedSymbolTable(const LoadedSymbolTable&) = delete;
    LoadedSymbolTable& operator=(const LoadedSymbolTable&) = delete;
};

}  // namespace test_support
