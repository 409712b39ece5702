#include "symbology/encoder.h"

#include "symbology/symbol_table.h"

#include <cstdint>

namespace {

struct CodeSetTraits {
    int startValue;
    int chunkSize;
};

CodeSetTraits traitsOf(int codeSet)
{
    switch (codeSet) {
    case codeSetB: return {104, 1};
    case codeSetC: return {105, 2};
    default: return {103, 1};
    }
}

const std::string& columnOf(const SymbolRow& row, int codeSet)
{
    switch (codeSet) {
    case codeSetB: return row.setB;
    case codeSetC: return row.setC;
    default: return row.setA;
    }
}

constexpr int stopValue = 106;

}  // namespace

int findSymbol(std::string_view chunk, int codeSet)
{
    // A plain scan: 107 rows, and each column holds a text at most once.
    const SymbolTable& table = symbolTable();
    for (int number = 1; number <= symbolCount; ++number) {
        if (columnOf(table.rows[static_cast<std::size_t>(number - 1)], codeSet) == chunk) return number;
    }
    return 0;
}

ModuleString encodeModules(std::string_view text, int codeSet)
{
    const SymbolTable& table = symbolTable();
    const CodeSetTraits traits = traitsOf(codeSet);
    const std::size_t chunkCount = text.size() / static_cast<std::size_t>(traits.chunkSize);

    std::string widthText;
    widthText.reserve(6 * (chunkCount + 2) + 7);
    widthText += table.row(traits.startValue + 1).widths;

    // The check value weighs each data symbol by its position in the emitted
    // sequence (ISO/IEC 15417), so a skipped chunk does not shift the weights
    // after it. The sum is kept modulo 103 so no length can overflow it.
    std::int64_t sum = traits.startValue % 103;
    std::int64_t position = 0;
    for (std::size_t i = 0; i < chunkCount; ++i) {
        const std::string_view chunk =
            text.substr(i * static_cast<std::size_t>(traits.chunkSize), static_cast<std::size_t>(traits.chunkSize));
        const int number = findSymbol(chunk, codeSet);
        if (number == 0) continue;
        ++position;
        widthText += table.row(number).widths;
        sum = (sum + (position % 103) * (number - 1)) % 103;
    }
    widthText += table.row(static_cast<int>(sum) + 1).widths;
    widthText += table.row(stopValue + 1).widths;

    ModuleString modules;
    modules.reserve(11 * (position + 2) + 13);
    for (std::size_t j = 0; j < widthText.size(); ++j) {
        // Patterns alternate bar and space, bar first; every pattern but the
        // stop has an even number of digits, so each symbol starts with a bar.
        const char module = (j % 2 == 0) ? 'b' : 'w';
        modules.append(static_cast<std::size_t>(widthText[j] - '0'), module);
    }
    return modules;
}
