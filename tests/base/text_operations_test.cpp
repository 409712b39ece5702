/*
 * Tests the byte-oriented text helpers on GBK strings: comparison, length, 1-based substrings,
 * signed byte reads, full-width folding and cutting bytes at the first zero. Every length and
 * position counts bytes, so midText and charCode can split a two-byte GBK character, as several
 * cases show.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

namespace {

// Two GBK characters: 啊 (B0 A1) and 阿 (B0 A2).
const std::string twoChinese = "\xb0\xa1\xb0\xa2";

// compareText returns -1, 0 or 1 and compares bytes as unsigned values. For example, "\xb0" is
// 176, which sorts after 'z' at 122. A view with no data equals an empty string.
TEST(CompareText, OrdersBytesAsUnsignedWithEmptyFirst)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        int expected;
    };
    const Case cases[] = {
        {std::string_view(), "", 0},  // absent and empty are one value
        {"", std::string_view(), 0},
        {"", "a", -1},
        {"a", "", 1},
        {std::string_view(), "a", -1},
        {"a", "b", -1},
        {"b", "a", 1},
        {"a", "a", 0},
        {"ab", "a", 1},  // the shorter one's end sorts first
        {"a", "ab", -1},
        {"\xb0", "z", 1},  // bytes are unsigned
        {"z", "\xb0", -1},
        {"\xff", "\x80", 1},
        {"A", "a", -1},  // no case folding
        {twoChinese, twoChinese, 0},
        {"\xb0\xa1", "\xb0\xa2", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareText(c.a, c.b), c.expected) << "\"" << c.a << "\" vs \"" << c.b << "\"";
    }
}

// Bytes are counted, so the two GBK characters give 4.
TEST(TextLength, CountsBytes)
{
    EXPECT_EQ(textLength(std::string_view()), 0);
    EXPECT_EQ(textLength(""), 0);
    EXPECT_EQ(textLength("abc"), 3);
    EXPECT_EQ(textLength(twoChinese), 4);
    EXPECT_EQ(textLength("a\xb0\xa1"), 3);
}

// A start below 1 or past the end gives an empty result, as does a count of 0 or less. Otherwise
// the cut is clipped at the end of the text.
TEST(MidText, CutsBytesWithinTheText)
{
    struct Case {
        std::string_view text;
        int start;
        int count;
        std::string expected;
    };
    // "ABC" from 3 for 5 keeps only "C". From 2 for INT_MAX gives "BC", so start plus count must
    // not overflow. INT_MIN with INT_MAX is still empty because the start is below 1.
    const Case cases[] = {
        {"ABC", 0, 1, ""},
        {"ABC", 4, 1, ""},
        {"ABC", 2, 0, ""},
        {"ABC", 3, 5, "C"},
        {"ABC", 1, 3, "ABC"},
        {"ABC", 1, 2, "AB"},
        {"ABC", 2, 1, "B"},
        {"ABC", -1, 2, ""},
        {"ABC", 1, -1, ""},
        {"ABC", 2, INT_MAX, "BC"},
        {"ABC", INT_MIN, INT_MAX, ""},
        {"", 1, 1, ""},
        {std::string_view(), 1, 1, ""},
        {twoChinese, 2, 2, "\xa1\xb0"},  // starts at a trail byte, ends after a lead byte
        {twoChinese, 4, 1, "\xa2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(midText(c.text, c.start, c.count), c.expected)
            << "\"" << c.text << "\" from " << c.start << ", " << c.count << " bytes";
    }
}

// charCode reads the byte at a 1-based position as a signed char and returns 0 for any position
// outside the text. For example, 0xB0 is 176, so it reads as 176 - 256 = -80, and 0xFF reads as
// -1.
TEST(CharCode, SignedByteAtPositionOrZero)
{
    struct Case {
        std::string_view text;
        int pos;
        int expected;
    };
    const Case cases[] = {
        {"A", 1, 65},    {"~", 1, 126},     {"AB", 2, 66},         {"A", 2, 0},       {"A", 0, 0},
        {"A", -1, 0},    {"", 1, 0},        {"\x7f", 1, 127},      {"\x01", 1, 1},    {"\xb0", 1, -80},
        {"\xff", 1, -1}, {"\x80", 1, -128}, {"a\xb0\xa1", 3, -95}, {"A", INT_MIN, 0}, {"A", INT_MAX, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charCode(c.text, c.pos), c.expected) << "\"" << c.text << "\" at " << c.pos;
    }
    // An omitted position means 1.
    EXPECT_EQ(charCode("A"), 65);
    EXPECT_EQ(charCode("~"), 126);
    // Only the first byte of the two-byte character is read.
    EXPECT_EQ(charCode("\xb0\xa1"), -80);
    EXPECT_EQ(charCode(""), 0);
}

// In row A3, each trail byte from A1 to FE folds to trail minus 0x80. That gives 0x21 to 0x7E, the
// 94 printable ASCII characters from '!' to '~'. Folding the whole row at once must equal folding
// each pair alone.
TEST(ToHalfWidth, FoldsTheWholeA3Row)
{
    std::string row;
    std::string ascii;
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const std::string pair{'\xa3', static_cast<char>(trail)};
        const std::string expected(1, static_cast<char>(trail - 0x80));
        EXPECT_EQ(toHalfWidth(pair), expected) << "A3 " << std::hex << trail;
        row += pair;
        ascii += expected;
    }
    EXPECT_EQ(toHalfWidth(row), ascii);
    // The trail bytes 0xA1 through 0xFE make 0xFE - 0xA1 + 1 = 94 pairs.
    ASSERT_EQ(ascii.size(), 94u);
    EXPECT_EQ(ascii.front(), '!');
    EXPECT_EQ(ascii.back(), '~');
}

// Outside row A3, only A1A1, A1AB, A1EE and A1EF fold. Any byte of 0x80 or above starts a pair
// with whatever byte follows, pairs are taken from the start, and a lead byte left alone at the
// end is dropped.
TEST(ToHalfWidth, FoldsOnlyTheListedPairs)
{
    struct Case {
        std::string text;
        std::string expected;
        const char* comment;
    };
    // clang-format off
    const Case cases[] = {
        {"\xa3\xc1\xa3\xc2\xa3\xb1\xa3\xb2", "AB12", "full-width AB12"},
        {"\xa3\xa4", "$", "full-width yen sign"},
        {"\xa3\xfe", "~", "full-width macron"},
        {"\xa1\xa1", " ", "ideographic space"},
        {"\xa1\xab", "~", "full-width tilde"},
        {"\xa1\xee", "*", "white star"},
        {"\xa1\xef", "*", "black star"},
        {"\xa1\xa2", "\xa1\xa2", "ideographic comma is not folded"},
        {"\xa1\xaa", "\xa1\xaa", "neighbour of the tilde"},
        {"\xa1\xac", "\xa1\xac", "neighbour of the tilde"},
        {"\xa1\xed", "\xa1\xed", "neighbour of the stars"},
        {"\xa1\xf0", "\xa1\xf0", "neighbour of the stars"},
        {"\xa3\xa0", "\xa3\xa0", "below the A3 row"},
        {"\xa3\xff", "\xa3\xff", "above the A3 row"},
        {"\xa2\xa1", "\xa2\xa1", "row A2 is not folded"},
        {"\xa4\xc1", "\xa4\xc1", "row A4 is not folded"},
        {"\xb0\xa1", "\xb0\xa1", "a Chinese character stays"},
        {"\xa3" "A", "\xa3" "A", "a lead byte pairs with whatever follows"},
        {"\xb0" "AB", "\xb0" "AB", "the pair B0 41 is copied, then B"},
        {"\xa1\xa3\xc1", "\xa1\xa3", "A1 A3 is one pair, so C1 is a lone last byte"},
        {"\xb0\xa3\xa3\xc1", "\xb0\xa3" "A", "pairs are taken from the start"},
        {"\xb0", "", "a lone lead byte is dropped"},
        {"AB\xb0", "AB", "a lone last lead byte is dropped"},
        {"\xa3\xc1\xa3", "A", "a lone last A3 is dropped"},
        {"abc", "abc", "ASCII stays"},
        {"", "", "empty"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(toHalfWidth(c.text), c.expected) << c.comment;
}

// Bytes 0x01 to 0x7F pass through unchanged, each standing alone.
TEST(ToHalfWidth, LeavesEveryAsciiByteAlone)
{
    std::string ascii;
    for (int byte = 0x01; byte <= 0x7F; ++byte) ascii += static_cast<char>(byte);
    EXPECT_EQ(toHalfWidth(ascii), ascii);
}

// bytesToText keeps the bytes before the first zero, or all of them when there is no zero. That
// includes CRLF and high bytes, which it does not check.
TEST(BytesToText, KeepsTheBytesBeforeTheFirstZero)
{
    struct Case {
        Bytes bytes;
        Text expected;
    };
    // clang-format off
    const Case cases[] = {
        {Bytes(), ""},
        {Bytes("\0abc", 4), ""},
        {Bytes("ab\0cd\0", 6), "ab"},
        {Bytes("\xff\xfe" "A\0B\0", 6), "\xff\xfe" "A"},  // UTF-16 with a byte-order mark
        {Bytes("abc"), "abc"},
        {Bytes("\xb0\xa1\r\n\x80\xff"), "\xb0\xa1\r\n\x80\xff"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(bytesToText(c.bytes), c.expected);
}

}  // namespace
