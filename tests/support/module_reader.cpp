/*
 * Turns a Code 128 module string back into symbol values by inverting the loaded table's width
 * patterns. modulesOfWidths expands a pattern into bar and space modules, and readModules uses it
 * for the stop. readModules then splits the rest into 11-module symbols, reads each as six runs
 * and looks those runs up by pattern. The symbol table must be loaded before readModules is
 * called.
 */
#include "tests/support/module_reader.h"

#include "symbology/code_set.h"
#include "symbology/symbol_table.h"

#include <functional>
#include <map>

namespace test_support {

std::string modulesOfWidths(std::string_view widths)
{
    std::string modules;
    for (std::size_t i = 0; i < widths.size(); ++i) modules.append(widths[i] - '0', i % 2 == 0 ? 'b' : 'w');
    return modules;
}

std::optional<Symbols> readModules(const ModuleString& modules)
{
    std::map<std::string, int, std::less<>> valueOfPattern;
    // The stop is kept out of the map, so no 11-module symbol can be read as the stop.
    for (int value = 0; value < stopValue; ++value) valueOfPattern.emplace(symbolTable().symbol(value).widths, value);
    const std::string stop = modulesOfWidths(symbolTable().symbol(stopValue).widths);
    // 35 modules are start, check and stop with no data, 2 × 11 + 13; each data symbol adds 11.
    if (modules.size() < 35 || (modules.size() - 13) % 11 != 0) return std::nullopt;
    if (modules.compare(modules.size() - 13, 13, stop) != 0) return std::nullopt;

    std::vector<int> values;
    for (std::size_t at = 0; at + 13 < modules.size(); at += 11) {
        std::string widths;
        std::size_t j = at;
        for (int element = 0; element < 6; ++element) {
            const char module = element % 2 == 0 ? 'b' : 'w';
            std::size_t run = 0;
            while (j < at + 11 && modules[j] == module) ++run, ++j;
            if (run < 1 || run > 4) return std::nullopt;
            widths += static_cast<char>('0' + run);
        }
        const auto found = valueOfPattern.find(widths);
        // Each symbol must use exactly its 11 modules, so six runs that end early fail.
        if (j != at + 11 || found == valueOfPattern.end()) return std::nullopt;
        values.push_back(found->second);
    }
    Symbols symbols;
    symbols.start = values.front();
    symbols.check = values.back();
    symbols.data.assign(values.begin() + 1, values.end() - 1);
    return symbols;
}

}  // namespace test_support
