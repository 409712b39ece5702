// encodeModules on any text in each of the three code sets. The module
// string is read back into symbols with the widths of the symbol table, and
// every part is checked against what the text asks for: the start of the
// code set, one data symbol per chunk found in the set's column (skipped
// chunks leave no trace), the check symbol recomputed here, and the stop.
//
// Input: one byte whose value modulo 3 is the code set, then the text.

#include "fuzz/fuzz_support.h"

#include "symbology/encoder.h"

#include <map>
#include <vector>

namespace {

// The table seen from the other side: the value of each text of a column,
// and the value of each width pattern.
struct Lookups {
    std::map<std::string, int, std::less<>> valueOfText[3];
    std::map<std::string, int, std::less<>> valueOfWidths;
};

const Lookups& lookups()
{
    static const Lookups built = [] {
        fuzz::loadCoreOnce();
        Lookups result;
        for (int number = 1; number <= symbolCount; ++number) {
            const SymbolRow& row = symbolTable().row(number);
            for (const CodeSetFacts& set : codeSets) {
                // The first row wins, as in findSymbol.
                result.valueOfText[set.codeSet].emplace(row.*set.column, valueOfRow(number));
            }
            result.valueOfWidths.emplace(row.widths, valueOfRow(number));
        }
        return result;
    }();
    return built;
}

// The run lengths of the module string, bar first.
std::vector<int> runsOf(const ModuleString& modules)
{
    std::vector<int> runs;
    for (std::size_t i = 0; i < modules.size();) {
        std::size_t j = i;
        while (j < modules.size() && modules[j] == modules[i]) ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

// Value of the symbol whose widths are runs[first .. first + count).
int decodeSymbol(const std::vector<int>& runs, std::size_t first, std::size_t count)
{
    std::string widths;
    for (std::size_t i = first; i < first + count; ++i) {
        FUZZ_CHECK(runs[i] >= 1 && runs[i] <= 4);
        widths += static_cast<char>('0' + runs[i]);
    }
    const auto found = lookups().valueOfWidths.find(widths);
    FUZZ_CHECK(found != lookups().valueOfWidths.end());
    return found->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Lookups& table = lookups();
    fuzz::InputReader input(data, size);
    const auto codeSet = static_cast<CodeSet>(input.byte() % 3);
    const Text text = input.rest();
    const CodeSetFacts& facts = codeSetFacts(codeSet);

    // What should be emitted: the values of the chunks the column holds.
    std::vector<int> dataValues;
    for (std::size_t i = 0; i + facts.chunkSize <= text.size(); i += facts.chunkSize) {
        const std::string_view chunk = std::string_view(text).substr(i, facts.chunkSize);
        const auto found = table.valueOfText[codeSet].find(chunk);
        const int number = findSymbol(chunk, codeSet);
        if (found == table.valueOfText[codeSet].end()) {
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

    // Every symbol is three bars and three spaces, bar first; the stop adds a
    // final bar. So the runs fall into groups of six, plus one.
    const std::vector<int> runs = runsOf(modules);
    FUZZ_CHECK(runs.size() == 6 * (k + 2) + 7);
    for (std::size_t symbol = 0; symbol < k + 2; ++symbol) {
        int modulesOfSymbol = 0;
        for (std::size_t i = 0; i < 6; ++i) modulesOfSymbol += runs[6 * symbol + i];
        FUZZ_CHECK(modulesOfSymbol == 11);
    }

    FUZZ_CHECK(decodeSymbol(runs, 0, 6) == facts.startValue);
    // The check weighs each emitted data symbol by its position after the
    // start symbol; 64 bits hold the sum for any text the fuzzer can make.
    std::int64_t sum = facts.startValue;
    for (std::size_t i = 0; i < k; ++i) {
        const int value = decodeSymbol(runs, 6 * (i + 1), 6);
        FUZZ_CHECK(value == dataValues[i]);
        sum += static_cast<std::int64_t>(i + 1) * value;
    }
    FUZZ_CHECK(decodeSymbol(runs, 6 * (k + 1), 6) == static_cast<int>(sum % 103));
    FUZZ_CHECK(decodeSymbol(runs, 6 * (k + 2), 7) == stopValue);
    return 0;
}
