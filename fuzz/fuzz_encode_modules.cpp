// encodeModules on any text in each of the three code sets. The module
// string is read back into symbols with the widths of the symbol table, and
// every part is checked against what the text asks for: the start of the
// code set, one data symbol per chunk found in the set's column (skipped
// chunks leave no trace), the check symbol recomputed here, and the stop.
//
// Input: one byte whose value modulo 3 is the code set, then the text.

#include "fuzz/fuzz_support.h"

#include "symbology/encoder.h"
#include "tests/support/module_reader.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The value of each text of a column, the first row winning, as in
// findSymbol.
using ValueOfText = std::map<std::string, int, std::less<>>;

const std::array<ValueOfText, 3>& valueOfText()
{
    static const std::array<ValueOfText, 3> built = [] {
        fuzz::loadCoreOnce();
        std::array<ValueOfText, 3> result;
        for (int value = 0; value < symbolCount; ++value) {
            for (const CodeSetFacts& set : codeSets) {
                result[set.codeSet].emplace(symbolTable().symbol(value).*set.column, value);
            }
        }
        return result;
    }();
    return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::array<ValueOfText, 3>& table = valueOfText();
    fuzz::InputReader input(data, size);
    const auto codeSet = static_cast<CodeSet>(input.byte() % 3);
    const Text text = input.rest();
    const CodeSetFacts& facts = codeSetFacts(codeSet);

    // What should be emitted: the values of the chunks the column holds.
    std::vector<int> dataValues;
    for (std::size_t i = 0; i + facts.chunkSize <= text.size(); i += facts.chunkSize) {
        const std::string_view chunk = std::string_view(text).substr(i, facts.chunkSize);
        const auto found = table[codeSet].find(chunk);
        const int number = findSymbol(chunk, codeSet);
        if (found == table[codeSet].end()) {
            FUZZ_CHECK(number == 0);
        } else {
            FUZZ_CHECK(number == rowOfValue(found->second));
            dataValues.push_back(found->second);
        }
    }
    const std::size_t k = dataValues.size();

    const ModuleString modules = encodeModules(text, codeSet);

    FUZZ_CHECK(modules.size() == 11 * (k + 2) + 13);
    FUZZ_CHECK(modules.find_first_not_of("bw") == ModuleString::npos);
    FUZZ_CHECK(modules.compare(0, 2, "bb") == 0);
    FUZZ_CHECK(modules.compare(modules.size() - 2, 2, "bb") == 0);

    // Start, data, check and stop, each symbol of the table's patterns.
    const auto symbols = test_support::readModules(modules);
    FUZZ_CHECK(symbols);
    FUZZ_CHECK(symbols->start == facts.startValue);
    FUZZ_CHECK(symbols->data == dataValues);
    // The check weighs each emitted data symbol by its position after the
    // start symbol; 64 bits hold the sum for any text the fuzzer can make.
    std::int64_t sum = facts.startValue;
    for (std::size_t i = 0; i < k; ++i) sum += static_cast<std::int64_t>(i + 1) * dataValues[i];
    FUZZ_CHECK(symbols->check == static_cast<int>(sum % 103));
    return 0;
}
