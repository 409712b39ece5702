/*
 * Checks encodeModules and findSymbol against worked examples and against values computed without
 * the table. It compares exact module strings for short texts, checks lengths and skipped chunks,
 * and, through readModules, compares the start, data and check of longer texts with expectedValues
 * and isoCheckValue. readModules and findSymbol read the symbol table, which the global
 * environment in loaded_table.cpp loads before any test runs.
 */
#include "symbology/encoder.h"
#include "symbology/symbol_table.h"
#include "tests/support/module_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Named symbols, module by module ("b" bar, "w" space): value, widths.
const std::string startA = "bbwbwwwwbww";    // 103 StartA 211412
const std::string startB = "bbwbwwbwwww";    // 104 StartB 211214
const std::string startC = "bbwbwwbbbww";    // 105 StartC 211232
const std::string stop = "bbwwwbbbwbwbb";    // 106 Stop   2331112
// These are the checks of the three empty texts: with no data the check is the start value modulo
// 103, giving 0, 1 and 2.
const std::string value0 = "bbwbbwwbbww";    //   0 " "  / "00" 212222
const std::string value1 = "bbwwbbwbbww";    //   1 "!"  / "01" 222122
const std::string value2 = "bbwwbbwwbbw";    //   2 "\"" / "02" 222221
const std::string value12 = "bwbbwwbbbww";   //  12 ","  / "12" 112232
const std::string value14 = "bwwbbwwbbbw";   //  14 "."  / "14" 122231
const std::string value33 = "bwbwwwbbwww";   //  33 "A"  / "33" 111323
const std::string value34 = "bwwwbwbbwww";   //  34 "B"  / "34" 131123
const std::string value82 = "bwwbwwbbbbw";   //  82 "r"  / "82" 121241
const std::string value102 = "bbbbwbwbbbw";  // 102 FNC1       411131

struct GoldenCase {
    const char* text;
    CodeSet codeSet;
    std::string expected;
    const char* comment;
};

// Each expected string is start, data, check and stop, built from the named symbols above. "B" and
// "Ba" in set A give the same string, because the skipped "a" adds no weight to the check.
const GoldenCase goldenCases[] = {
    {"AB", codeSetB, startB + value33 + value34 + value102 + stop,
     "A=33, B=34; check (104 + 1*33 + 2*34) % 103 = 102 (FNC1)"},
    {"1234", codeSetC, startC + value12 + value34 + value82 + stop, "12, 34; check (105 + 1*12 + 2*34) % 103 = 82"},
    {"", codeSetA, startA + value0 + stop, "no data; check 103 % 103 = 0"},
    {"", codeSetB, startB + value1 + stop, "no data; check 104 % 103 = 1"},
    {"", codeSetC, startC + value2 + stop, "no data; check 105 % 103 = 2"},
    {"B", codeSetA, startA + value34 + value34 + stop, "B=34; check (103 + 34) % 103 = 34, the data symbol again"},
    {"123", codeSetC, startC + value12 + value14 + stop, "12, the odd 3 is not encoded; check (105 + 12) % 103 = 14"},
    {"Ba", codeSetA, startA + value34 + value34 + stop, "B=34, a is not in set A; check 34"},
};

TEST(EncodeModules, WorkedExamplesModuleForModule)
{
    for (const GoldenCase& c : goldenCases) {
        EXPECT_EQ(encodeModules(c.text, c.codeSet), c.expected)
            << "\"" << c.text << "\" in set " << c.codeSet << ": " << c.comment;
    }
}

TEST(EncodeModules, WorkedExampleLengths)
{
    // Each symbol takes 11 modules and the stop 13. "AB" has start, two data symbols and check, so
    // 4 × 11 + 13 = 57; the empty text gives 2 × 11 + 13 = 35.
    EXPECT_EQ(encodeModules("AB", codeSetB).size(), 57u);
    EXPECT_EQ(encodeModules("1234", codeSetC).size(), 57u);
    EXPECT_EQ(encodeModules("", codeSetA).size(), 35u);
    EXPECT_EQ(encodeModules("B", codeSetA).size(), 46u);
}

// Chunks that no row of the set's column holds are skipped: the result is
// that of the text without them.
struct SameAsCase {
    const char* text;
    CodeSet codeSet;
    const char* same;
    const char* comment;
};

// clang-format off
const SameAsCase sameAsCases[] = {
    {"123", codeSetC, "12", "a last odd byte is not encoded"},
    {"Ba", codeSetA, "B", "set A has no lower case"},
    {"1", codeSetC, "", "a single character never matches in set C"},
    {"1a23", codeSetC, "23", "the chunk \"1a\" is skipped"},
    {"\x01" "A\x1f", codeSetA, "A", "control bytes are only named in set A, never one-character texts"},
    {"A\x7f", codeSetB, "A", "DEL is named in set B"},
    {"\xb0\xa1" "A", codeSetA, "A", "GBK bytes are in no column"},
    {"\xb0\xa1" "12", codeSetC, "12", "GBK bytes are in no column"},
    {"FNC1", codeSetC, "", "\"FN\" and \"C1\" are no set C texts"},
    {"StartC", codeSetC, "", "names are never matched by two-byte chunks"},
};
// clang-format on

TEST(EncodeModules, SkippedChunksLeaveTheResultOfTheRest)
{
    // Comparing with the encoding of the shorter text checks the whole result, start and check
    // included, without spelling out any modules.
    for (const SameAsCase& c : sameAsCases) {
        EXPECT_EQ(encodeModules(c.text, c.codeSet), encodeModules(c.same, c.codeSet))
            << "\"" << c.text << "\" in set " << c.codeSet << ": " << c.comment;
    }
}

using test_support::readModules;

// What a text means in a code set, worked out from character codes alone:
// the values of the chunks the set holds, in order.
std::vector<int> expectedValues(std::string_view text, CodeSet codeSet)
{
    std::vector<int> values;
    // Set C reads non-overlapping pairs from even offsets. In "1a23" the pair "1a" is dropped and
    // "23" gives 23; a trailing odd digit is dropped.
    if (codeSet == codeSetC) {
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            const char tens = text[i];
            const char units = text[i + 1];
            if (tens >= '0' && tens <= '9' && units >= '0' && units <= '9')
                values.push_back((tens - '0') * 10 + units - '0');
        }
        return values;
    }
    // Sets A and B count from the space, so 'A' (0x41) gives 33. A byte above 0x7F falls outside
    // the range whether char is signed or not, so it is skipped.
    const int last = codeSet == codeSetA ? '_' : '~';
    for (const char byte : text) {
        if (byte >= ' ' && byte <= last) values.push_back(byte - ' ');
    }
    return values;
}

// The check value of ISO/IEC 15417: the start value plus each data value
// weighted by its position among the emitted data symbols, modulo 103. A
// plain 64-bit sum is exact for any text used here.
int isoCheckValue(int startValue, const std::vector<int>& values)
{
    std::int64_t sum = startValue;
    // Weights count emitted symbols from 1. "AaB" in set A gives values 33 and 34, so 103 + 33 + 2
    // × 34 = 204, and the check is 101.
    for (std::size_t i = 0; i < values.size(); ++i) sum += static_cast<std::int64_t>(i + 1) * values[i];
    return static_cast<int>(sum % 103);
}

int startValueOf(CodeSet codeSet) { return codeSetFacts(codeSet).startValue; }

TEST(EncodeModules, NamesAreNeverMatchedByChunks)
{
    struct Case {
        const char* text;
        CodeSet codeSet;
        std::vector<int> values;
    };
    // Each character gives its own value, character code minus 0x20, so a name yields one data
    // symbol per letter.
    const Case cases[] = {
        {"NUL", codeSetA, {46, 53, 44}},                 // N U L, not the control character (64)
        {"FNC1", codeSetB, {38, 46, 35, 17}},            // F N C 1, not FNC1 (102)
        {"StartA", codeSetB, {51, 84, 65, 82, 84, 33}},  // S t a r t A, not the start (103)
        {"DEL", codeSetB, {36, 37, 44}},                 // D E L, not DEL (95)
    };
    for (const Case& c : cases) {
        // readModules returns nullopt for anything that is not whole table symbols, so ASSERT_TRUE
        // stops the test before symbols is dereferenced.
        const auto symbols = readModules(encodeModules(c.text, c.codeSet));
        ASSERT_TRUE(symbols) << c.text;
        EXPECT_EQ(symbols->data, c.values) << c.text;
    }
}

// A skipped chunk does not shift the weights after it: each data symbol
// weighs its position in the emitted sequence, or the barcode does not scan.
TEST(EncodeModules, WeightsFollowTheEmittedPositionAfterASkippedChunk)
{
    struct Case {
        const char* text;
        CodeSet codeSet;
    };
    // clang-format off
    const Case cases[] = {
        {"AaB", codeSetA},     {"aAB", codeSetA},     {"A\xb0\xa1" "BC", codeSetA}, {"Z\x7f~}", codeSetB},
        {"12x134", codeSetC},  {"\xb0\xa1" "9912", codeSetC},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The expected values skip the same chunks as the encoder. In "12x134" the pair "x1"
        // drops, so "34" weighs 2, not 3.
        const std::vector<int> values = expectedValues(c.text, c.codeSet);
        const auto symbols = readModules(encodeModules(c.text, c.codeSet));
        ASSERT_TRUE(symbols) << c.text;
        EXPECT_EQ(symbols->start, startValueOf(c.codeSet)) << c.text;
        EXPECT_EQ(symbols->data, values) << c.text;
        EXPECT_EQ(symbols->check, isoCheckValue(startValueOf(c.codeSet), values)) << c.text;
    }
}

// Far beyond 6,586 chunks the running sum leaves the 32-bit range; the check
// symbol must still be the one of the exact sum.
TEST(EncodeModules, LongTextsKeepTheExactCheckValue)
{
    std::uint32_t seed = 12345;
    auto nextRandom = [&seed] {
        // This is a linear congruential step modulo 2^32. The eight low bits, which repeat with
        // short periods, are shifted off.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::string setAText;
    std::string setBText;
    std::string setCText;
    // Every character drawn is one the set holds. That gives 200000 data symbols in sets A and B
    // and 100000 digit pairs in set C.
    for (int i = 0; i < 200000; ++i) {
        setAText += static_cast<char>(' ' + nextRandom() % 64);
        setBText += static_cast<char>(' ' + nextRandom() % 95);
        setCText += static_cast<char>('0' + nextRandom() % 10);
    }
    const std::pair<const std::string*, CodeSet> cases[] = {
        {&setAText, codeSetA}, {&setBText, codeSetB}, {&setCText, codeSetC}};
    for (const auto& [text, codeSet] : cases) {
        const std::vector<int> values = expectedValues(*text, codeSet);
        const ModuleString modules = encodeModules(*text, codeSet);
        // The length is start and check at 11 modules each beyond the data symbols, plus the
        // stop's 13.
        EXPECT_EQ(modules.size(), 11 * (values.size() + 2) + 13) << "set " << codeSet;
        // Every start pattern and the stop begin with a two-module bar, and the stop also ends
        // with one.
        EXPECT_THAT(modules, ::testing::StartsWith("bb")) << "set " << codeSet;
        EXPECT_THAT(modules, ::testing::EndsWith("bb")) << "set " << codeSet;
        const auto symbols = readModules(modules);
        ASSERT_TRUE(symbols) << "set " << codeSet;
        EXPECT_EQ(symbols->data.size(), values.size()) << "set " << codeSet;
        // EXPECT_TRUE prints a single line on failure instead of two vectors of up to 200000
        // values.
        EXPECT_TRUE(symbols->data == values) << "set " << codeSet << ": data symbols differ";
        EXPECT_EQ(symbols->check, isoCheckValue(startValueOf(codeSet), values)) << "set " << codeSet;
    }
}

TEST(EncodeModules, LengthAndEndsForEveryChunkCount)
{
    for (const CodeSet codeSet : {codeSetA, codeSetB, codeSetC}) {
        std::string text;
        // Each pass appends one chunk, "95" in set C and "Q" otherwise, so the text holds k chunks
        // when it is encoded.
        for (std::size_t k = 0; k <= 40; ++k) {
            const ModuleString modules = encodeModules(text, codeSet);
            EXPECT_EQ(modules.size(), 11 * (k + 2) + 13) << "set " << codeSet << ", " << k << " chunks";
            EXPECT_EQ(modules.find_first_not_of("bw"), std::string::npos);
            EXPECT_THAT(modules, ::testing::StartsWith("bb"));
            EXPECT_THAT(modules, ::testing::EndsWith("bb"));
            text += codeSet == codeSetC ? "95" : "Q";
        }
    }
}

struct FindCase {
    const char* chunk;
    CodeSet codeSet;
    int row;
};

// Rows are value + 1, and 0 means the set's column lacks the whole text. "1" is no set C text,
// "nul" is not "NUL", and "Stop " fails on its trailing space.
const FindCase findCases[] = {
    {"A", codeSetA, 34},      {"a", codeSetA, 0},       {"a", codeSetB, 66},       {"A", codeSetB, 34},
    {" ", codeSetA, 1},       {"_", codeSetA, 64},      {"~", codeSetB, 95},       {"~", codeSetA, 0},
    {"00", codeSetC, 1},      {"99", codeSetC, 100},    {"1", codeSetC, 0},        {"12", codeSetA, 0},
    {"12", codeSetB, 0},      {"", codeSetA, 0},        {"", codeSetC, 0},         {"NUL", codeSetA, 65},
    {"nul", codeSetA, 0},     {"NUL", codeSetB, 0},     {"US", codeSetA, 96},      {"DEL", codeSetB, 96},
    {"DEL", codeSetA, 0},     {"FNC4", codeSetA, 102},  {"FNC4", codeSetB, 101},   {"FNC4", codeSetC, 0},
    {"CODEB", codeSetA, 101}, {"CODEB", codeSetC, 101}, {"CODEB", codeSetB, 0},    {"CODEA", codeSetB, 102},
    {"CODEA", codeSetC, 102}, {"CODEA", codeSetA, 0},   {"CODEC", codeSetA, 100},  {"CODEC", codeSetB, 100},
    {"CODEC", codeSetC, 0},   {"FNC1", codeSetC, 103},  {"StartA", codeSetB, 104}, {"StartC", codeSetA, 106},
    {"Stop", codeSetC, 107},  {"stop", codeSetC, 0},    {"Stop ", codeSetA, 0},    {"\xa3\xc1", codeSetA, 0},
};

TEST(FindSymbol, RowOfTheWholeTextCaseSensitive)
{
    for (const FindCase& c : findCases) {
        EXPECT_EQ(findSymbol(c.chunk, c.codeSet), c.row) << "\"" << c.chunk << "\" in set " << c.codeSet;
    }
}

}  // namespace
