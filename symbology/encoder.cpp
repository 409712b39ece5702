#include "symbology/encoder.h"

#include "symbology/symbol_table.h"

#include <cstdint>
#include <cstring>

namespace {

// Writes the modules of one pattern at `out` and returns the end: the digits
// alternate bar and space, bar first. Each digit is 1 to 4, so four module
// characters are written and the pointer moves on by the digit; the caller
// leaves three characters of room after the last module.
char* writeModules(char* out, const std::string& widths)
{
    char module = 'b';
    for (const char digit : widths) {
        std::memset(out, module, 4);
        out += digit - '0';
        module = module == 'b' ? 'w' : 'b';
    }
    return out;
}

}  // namespace

int findSymbol(std::string_view chunk, CodeSet codeSet)
{
    // A plain scan: 107 rows, and each column holds a text at most once.
    // Length and first byte rule out almost every row before the bytes are
    // compared.
    const SymbolTable& table = symbolTable();
    const std::string SymbolRow::*column = codeSetFacts(codeSet).column;
    for (int value = 0; value < symbolCount; ++value) {
        const std::string& text = table.rows[static_cast<std::size_t>(value)].*column;
        if (text.size() != chunk.size()) continue;
        if (!chunk.empty() && text[0] != chunk[0]) continue;
        if (text == chunk) return rowOfValue(value);
    }
    return 0;
}

ModuleString encodeModules(std::string_view text, CodeSet codeSet)
{
    const SymbolTable& table = symbolTable();
    const CodeSetFacts& facts = codeSetFacts(codeSet);
    const std::size_t chunkSize = facts.chunkSize;
    const std::size_t chunkCount = text.size() / chunkSize;

    // Room for every chunk found, and three characters more for the last
    // pattern's four-character writes; cut to size at the end.
    ModuleString modules(11 * (chunkCount + 2) + 13 + 3, '\0');
    char* out = modules.data();
    out = writeModules(out, table.symbol(facts.startValue).widths);

    // The check value weighs each data symbol by its position in the emitted
    // sequence (ISO/IEC 15417), so a skipped chunk does not shift the weights
    // after it. The sum is kept modulo 103 so no length can overflow it.
    std::int64_t sum = facts.startValue % 103;
    std::int64_t position = 0;
    for (std::size_t i = 0; i < chunkCount; ++i) {
        const int number = findSymbol(text.substr(i * chunkSize, chunkSize), codeSet);
        if (number == 0) continue;
        ++position;
        out = writeModules(out, table.row(number).widths);
        sum = (sum + (position % 103) * valueOfRow(number)) % 103;
    }
    out = writeModules(out, table.symbol(static_cast<int>(sum)).widths);
    out = writeModules(out, table.symbol(stopValue).widths);
    modules.resize(static_cast<std::size_t>(out - modules.data()));
    return modules;
}
