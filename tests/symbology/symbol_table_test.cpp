/*
 * Checks the loaded symbol table: row values, width patterns and their bar parity, and unique
 * patterns and unique texts per set column. It also checks where ASCII, digit pairs and control
 * names sit, and the sample and special rows in full. Reads outside rows 1 to 107 must be fatal
 * errors, and the create, load and release order is exercised. Rows are numbered from 1 and hold
 * value row − 1; the environment in loaded_table.cpp loads the table for every test.
 */
#include "base/fatal_error.h"
#include "base/messages.h"
#include "symbology/code_set.h"
#include "symbology/symbol_table.h"
#include "tests/support/fatal_error_trap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// These are indexed like codeSets and serve only to name a column in failure messages.
const char* const setColumnNames[] = {"setA", "setB", "setC"};

// Every row of one column, keyed by its text; a text held twice shows up as
// two row numbers.
std::map<std::string, std::vector<int>> rowsByText(const std::string SymbolRow::*column)
{
    std::map<std::string, std::vector<int>> rows;
    // The column is a pointer to member, so one function walks setA, setB or setC. Rows run from 1
    // to symbolCount.
    for (int r = 1; r <= symbolCount; ++r) rows[symbolTable().row(r).*column].push_back(r);
    return rows;
}

TEST(SymbolTable, ValueOfRowIsRowMinusOne)
{
    // Values are stored as decimal text: row 1 holds "0" and row 107 holds "106".
    for (int r = 1; r <= symbolCount; ++r) EXPECT_EQ(symbolTable().row(r).value, std::to_string(r - 1)) << "row " << r;
}

TEST(SymbolTable, WidthsAreDigitsOneToFourSummingToElevenOrThirteen)
{
    for (int r = 1; r <= symbolCount; ++r) {
        const std::string& widths = symbolTable().row(r).widths;
        // Only the last row, the stop, has seven widths over 13 modules; every other row has six
        // over 11.
        const bool stop = r == symbolCount;
        EXPECT_EQ(widths.size(), stop ? 7u : 6u) << "row " << r;
        int modules = 0;
        int barModules = 0;
        for (std::size_t j = 0; j < widths.size(); ++j) {
            const char digit = widths[j];
            ASSERT_TRUE(digit >= '1' && digit <= '4') << "row " << r << " widths " << widths;
            modules += digit - '0';
            // Even positions are bars, so "212222" has bars of 2 + 2 + 2 = 6 modules.
            if (j % 2 == 0) barModules += digit - '0';
        }
        EXPECT_EQ(modules, stop ? 13 : 11) << "row " << r;
        // Code 128's self-check: the bars of every symbol character cover an
        // even number of modules (ISO/IEC 15417), so a mistyped digit that
        // keeps the sum at 11 still shows up here.
        if (!stop) {
            EXPECT_EQ(barModules % 2, 0) << "row " << r << " widths " << widths;
        }
    }
}

TEST(SymbolTable, EveryPatternIsDistinct)
{
    std::set<std::string> patterns;
    for (int r = 1; r <= symbolCount; ++r) patterns.insert(symbolTable().row(r).widths);
    // The set drops duplicates, so a size below symbolCount means two rows share a pattern.
    // readModules could then not tell those rows apart.
    EXPECT_EQ(patterns.size(), static_cast<std::size_t>(symbolCount));
}

TEST(SymbolTable, NoTextOccursTwiceInASetColumn)
{
    for (int c = 0; c < 3; ++c) {
        for (const auto& [text, rows] : rowsByText(codeSets[c].column)) {
            EXPECT_EQ(rows.size(), 1u) << setColumnNames[c] << " holds \"" << text << "\" in " << rows.size()
                                       << " rows";
        }
    }
}

TEST(SymbolTable, PrintableAsciiInSetsAAndBAtRowCodeMinus31)
{
    const auto setA = rowsByText(&SymbolRow::setA);
    const auto setB = rowsByText(&SymbolRow::setB);
    for (int code = 0x20; code <= 0x7E; ++code) {
        const std::string text(1, static_cast<char>(code));
        // Set A stops at "_": it has control characters where set B has lower case.
        if (code <= '_') {
            ASSERT_TRUE(setA.count(text)) << "set A lacks \"" << text << "\"";
            // The row is code − 31, which means value code − 32: the space (0x20) is row 1 and "A"
            // (0x41) is row 34.
            EXPECT_EQ(setA.at(text), std::vector<int>{code - 31}) << "set A \"" << text << "\"";
        } else {
            EXPECT_FALSE(setA.count(text)) << "set A holds \"" << text << "\"";
        }
        ASSERT_TRUE(setB.count(text)) << "set B lacks \"" << text << "\"";
        EXPECT_EQ(setB.at(text), std::vector<int>{code - 31}) << "set B \"" << text << "\"";
    }
}

TEST(SymbolTable, EveryDigitPairInSetCAtItsValue)
{
    const auto setC = rowsByText(&SymbolRow::setC);
    for (int number = 0; number <= 99; ++number) {
        const std::string text{static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
        ASSERT_TRUE(setC.count(text)) << "set C lacks \"" << text << "\"";
        // Pair n sits at row n + 1 with value n, so "00" is row 1 and "99" is row 100.
        EXPECT_EQ(setC.at(text), std::vector<int>{number + 1}) << "set C \"" << text << "\"";
    }
}

TEST(SymbolTable, SetANamesTheControlCharactersInCodeOrder)
{
    const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                   "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                   "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    // The control character of code c is value 64 + c, row 65 + c.
    for (int code = 0; code < 32; ++code) EXPECT_EQ(symbolTable().row(65 + code).setA, names[code]) << "code " << code;
    // In set B, DEL is at row 96, the row where set A names its last control character, "US".
    EXPECT_EQ(symbolTable().row(96).setB, "DEL");
}

// No control character is a one-character text: set A names them and set B
// holds "DEL" by name. Every set text is printable ASCII, the space only alone.
TEST(SymbolTable, SetTextsHoldNoControlCharacter)
{
    for (int r = 1; r <= symbolCount; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::string& text = symbolTable().row(r).*codeSets[c].column;
            ASSERT_FALSE(text.empty()) << "row " << r << " " << setColumnNames[c];
            for (const char byte : text) {
                // The cast makes a byte above 0x7F fail the upper bound instead of passing as a
                // negative char.
                const auto code = static_cast<unsigned char>(byte);
                EXPECT_TRUE(code > 0x20 || (code == 0x20 && text.size() == 1))
                    << "row " << r << " " << setColumnNames[c];
                EXPECT_LT(code, 0x7F) << "row " << r << " " << setColumnNames[c];
            }
        }
    }
}

struct FullRow {
    int row;
    SymbolRow expected;
};

// The sample rows and every special row (values 96 to 106), as they stand
// after loading.
const FullRow fullRows[] = {
    {1, {"0", " ", " ", "00", "212222"}},
    {34, {"33", "A", "A", "33", "111323"}},
    {66, {"65", "SOH", "a", "65", "121124"}},
    {96, {"95", "US", "DEL", "95", "114113"}},
    {97, {"96", "FNC3", "FNC3", "96", "114311"}},
    {98, {"97", "FNC2", "FNC2", "97", "411113"}},
    {99, {"98", "SHIFT", "SHIFT", "98", "411311"}},
    {100, {"99", "CODEC", "CODEC", "99", "113141"}},
    {101, {"100", "CODEB", "FNC4", "CODEB", "114131"}},
    {102, {"101", "FNC4", "CODEA", "CODEA", "311141"}},
    {103, {"102", "FNC1", "FNC1", "FNC1", "411131"}},
    {104, {"103", "StartA", "StartA", "StartA", "211412"}},
    {105, {"104", "StartB", "StartB", "StartB", "211214"}},
    {106, {"105", "StartC", "StartC", "StartC", "211232"}},
    {107, {"106", "Stop", "Stop", "Stop", "2331112"}},
};

TEST(SymbolTable, SampleAndSpecialRows)
{
    // The columns differ at rows 101 and 102. Set A has CODEB then FNC4, set B has FNC4 then
    // CODEA, and set C has CODEB then CODEA.
    for (const FullRow& want : fullRows) {
        const SymbolRow& got = symbolTable().row(want.row);
        EXPECT_EQ(got.value, want.expected.value) << "row " << want.row;
        EXPECT_EQ(got.setA, want.expected.setA) << "row " << want.row;
        EXPECT_EQ(got.setB, want.expected.setB) << "row " << want.row;
        EXPECT_EQ(got.setC, want.expected.setC) << "row " << want.row;
        EXPECT_EQ(got.widths, want.expected.widths) << "row " << want.row;
    }
}

// The table's patterns against the code 128 symbol characters of ISO/IEC
// 15417 at a few values spread over the table, so a row shifted by one shows.
TEST(SymbolTable, PatternsAtSpreadValues)
{
    const std::pair<int, const char*> patterns[] = {
        {0, "212222"},  {9, "221213"},  {10, "221312"}, {19, "221132"}, {29, "322211"}, {39, "211313"},
        {49, "211331"}, {59, "332111"}, {63, "111224"}, {64, "111422"}, {79, "134111"}, {80, "111242"},
        {89, "212141"}, {94, "131141"}, {95, "114113"}, {99, "113141"},
    };
    // These are keyed by value, not row: value 99 carries the same widths "113141" as row 100 in
    // fullRows.
    for (const auto& [value, widths] : patterns)
        EXPECT_EQ(symbolTable().symbol(value).widths, widths) << "value " << value;
}

class SymbolTableAccess : public FatalErrorTrap {
protected:
    // row() reports a bad number by throwing FatalError, which is caught and returned so the
    // caller can check its code and message. Without a throw, the test is marked failed and an
    // empty FatalError comes back.
    static FatalError fatalErrorOfRow(int number)
    {
        try {
            symbolTable().row(number);
        } catch (const FatalError& error) {
            return error;
        }
        ADD_FAILURE() << "row " << number << " was read without a fatal error";
        return {};
    }
};

TEST_F(SymbolTableAccess, RowOutsideOneTo107IsAFatalError)
{
    // Numbers below one and past the end are reported with different codes and messages; -1 gets
    // the same code as 0.
    EXPECT_EQ(fatalErrorOfRow(0).code, 4);
    EXPECT_EQ(fatalErrorOfRow(0).message, messages::indexBelowOne);
    EXPECT_EQ(fatalErrorOfRow(-1).code, 4);
    EXPECT_EQ(fatalErrorOfRow(108).code, 1);
    EXPECT_EQ(fatalErrorOfRow(108).message, messages::indexPastEnd);
}

TEST_F(SymbolTableAccess, LifecycleEmptyLoadedReleased)
{
    // After createSymbolTable alone, every row can be read but each of its texts is empty.
    createSymbolTable();
    for (int r = 1; r <= symbolCount; ++r) {
        const SymbolRow& row = symbolTable().row(r);
        EXPECT_TRUE(row.value.empty() && row.setA.empty() && row.setB.empty() && row.setC.empty() && row.widths.empty())
            << "row " << r << " is not empty after createSymbolTable";
    }
    loadSymbolTable();
    EXPECT_EQ(symbolTable().row(107).setA, "Stop");

    // Once the table is released, even symbolTable() throws, not just a read of a row.
    releaseSymbolTable();
    bool reported = false;
    try {
        symbolTable();
    } catch (const FatalError&) {
        reported = true;
    }
    EXPECT_TRUE(reported) << "the released table was read without a fatal error";

    // Leave the table loaded for the tests that follow.
    createSymbolTable();
    // This follows the same order as LoadedSymbolTable's constructor, create and then load. The
    // global environment releases this table after the last test.
    loadSymbolTable();
}

}  // namespace
