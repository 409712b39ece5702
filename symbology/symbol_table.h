#pragma once

#include <array>
#include <string>

// One Code 128 symbol: what it stands for in code sets A, B and C, and its
// bar/space widths in modules (bar first). Row r of the table is value r - 1.
struct SymbolRow {
    std::string value;
    std::string setA;
    std::string setB;
    std::string setC;
    std::string widths;
};

inline constexpr int symbolCount = 107;

// Rows are numbered from 1, symbol values from 0.
constexpr int rowOfValue(int value) { return value + 1; }
constexpr int valueOfRow(int number) { return number - 1; }

struct SymbolTable {
    std::array<SymbolRow, symbolCount> rows;

    // Row by its 1-based number; a number outside 1..107 is a fatal error.
    const SymbolRow& row(int number) const;

    // Row by the symbol value it holds (0..106), checked as row() checks.
    const SymbolRow& symbol(int value) const { return row(rowOfValue(value)); }
};

// The process's table: created empty (107 rows of empty texts) by
// createSymbolTable, filled by loadSymbolTable, freed by releaseSymbolTable.
// Reading it outside that span is a fatal error.
const SymbolTable& symbolTable();

void createSymbolTable();
void loadSymbolTable();
void releaseSymbolTable();
