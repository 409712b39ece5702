#pragma once

#include "symbology/symbol_table.h"

#include <array>
#include <cstddef>
#include <string>

// 0 = code set A, 1 = code set B, 2 = code set C.
enum CodeSet : int { codeSetA = 0, codeSetB = 1, codeSetC = 2 };

// What a code set fixes: the value of its start symbol, how many bytes of
// text make one data symbol, and the table column those chunks are looked up
// in.
struct CodeSetFacts {
    CodeSet codeSet;
    int startValue;
    std::size_t chunkSize;
    const std::string SymbolRow::*column;
};

// The three code sets, indexed by CodeSet.
inline constexpr std::array<CodeSetFacts, 3> codeSets{{
    {codeSetA, 103, 1, &SymbolRow::setA},
    {codeSetB, 104, 1, &SymbolRow::setB},
    {codeSetC, 105, 2, &SymbolRow::setC},
}};

// The facts of a code set; any value other than B or C is taken as A.
constexpr const CodeSetFacts& codeSetFacts(CodeSet codeSet)
{
    return codeSet == codeSetB || codeSet == codeSetC ? codeSets[static_cast<std::size_t>(codeSet)] : codeSets[0];
}

// The value of the stop symbol, the same in every code set.
inline constexpr int stopValue = 106;
