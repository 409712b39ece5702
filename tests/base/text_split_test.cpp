#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

Pieces piecesOf(const TextList& list)
{
    Pieces pieces;
    for (int i = 1; i <= list.count(); ++i) pieces.emplace_back(list.at(i));
    return pieces;
}

Pieces split(std::string_view text, std::string_view separator) { return piecesOf(splitText(text, separator)); }

// The scan written out one byte at a time, without shortcuts.
Pieces referenceSplit(std::string_view text, std::string_view separator)
{
    if (text.empty()) return {};
    if (separator.empty()) return {std::string(text)};
    Pieces pieces;
    std::size_t p = 0;
    std::size_t start = 0;
    while (text.size() - p >= separator.size()) {
        if (text.substr(p, separator.size()) == separator) {
            pieces.emplace_back(text.substr(start, p - start));
            p += separator.size();
            start = p;
        } else if (static_cast<unsigned char>(text[p]) >= 0x80) {
            if (p + 1 == text.size()) break;
            p += 2;
        } else {
            ++p;
        }
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

struct SplitCase {
    std::string text;
    std::string separator;
    Pieces expected;
    const char* comment;
};

// clang-format off
const SplitCase splitCases[] = {
    {"A\r\nB\r\nC", "\r\n", {"A", "B", "C"}, "three lines"},
    {"A\r\nB\r\n", "\r\n", {"A", "B"}, "a final separator adds no empty piece"},
    {"A\r\n\r\nB", "\r\n", {"A", "", "B"}, "adjacent separators give an empty piece"},
    {"\r\nA", "\r\n", {"", "A"}, "a leading separator gives an empty piece"},
    {"\r\n", "\r\n", {""}, "a separator alone is one empty piece"},
    {"A\r\n\r\n", "\r\n", {"A", ""}, "the last separator adds nothing"},
    {"A", "\r\n", {"A"}, "no separator"},
    {"", "\r\n", {}, "the empty text has no piece"},
    {"A\nB", "\r\n", {"A\nB"}, "a line feed alone does not split"},
    {"A\rB", "\r\n", {"A\rB"}, "a carriage return alone does not split"},
    {"\n\r\n\r", "\r\n", {"\n", "\r"}, "CR LF found between lone LF and CR"},
    {"\r\r\n", "\r\n", {"\r"}, "a CR before the separator stays in the piece"},
    {"A\r\nB", "", {"A\r\nB"}, "an empty separator gives the text alone"},
    {"", "", {}, "the empty text with an empty separator"},
    {"\xb0\r\n", "\r\n", {"\xb0\r\n"}, "CR is the trail byte of B0, so LF stays alone"},
    {"\xb0\r\nA\r\nB", "\r\n", {"\xb0\r\nA", "B"}, "only the separator after A splits"},
    {"A\xb0\r\nB", "\r\n", {"A\xb0\r\nB"}, "a trail byte after an ASCII byte"},
    {"\xb0\xa1\r\n\xb0\xa2", "\r\n", {"\xb0\xa1", "\xb0\xa2"}, "Chinese lines"},
    {"A\r\n\xb0", "\r\n", {"A", "\xb0"}, "a lone last lead byte ends the scan and stays"},
    {"\xb0", "\r\n", {"\xb0"}, "a lone lead byte"},
    {"a,,b,", ",", {"a", "", "b"}, "a one-byte separator"},
    {"xabyab", "ab", {"x", "y"}, "a two-letter separator"},
    {"ab", "abc", {"ab"}, "a separator longer than the text"},
    {"abc", "abc", {""}, "the text is the separator"},
    {"a\xa1\xa1" "b", "\xa1\xa1", {"a", "b"}, "a separator made of a two-byte character"},
    {"\xb0\xa1\xa1" "b", "\xa1\xa1", {"\xb0\xa1\xa1" "b"}, "that separator at a trail byte"},
};
// clang-format on

TEST(SplitText, ListedExamplesAndTrailBytes)
{
    for (const SplitCase& c : splitCases) {
        EXPECT_EQ(split(c.text, c.separator), c.expected) << c.comment;
        EXPECT_EQ(referenceSplit(c.text, c.separator), c.expected) << "reference: " << c.comment;
    }
}

// The scan skips whole eight-byte words of plain ASCII; a separator may sit
// at any offset within or across such a word.
TEST(SplitText, SeparatorAtEveryOffsetOfLongAsciiTexts)
{
    for (std::size_t length : {16u, 17u, 23u, 24u, 25u, 31u, 40u}) {
        for (std::size_t offset = 0; offset <= 17 && offset + 2 <= length; ++offset) {
            std::string text(length, 'x');
            text.replace(offset, 2, "\r\n");
            Pieces expected{std::string(offset, 'x')};
            if (offset + 2 < length) expected.emplace_back(length - offset - 2, 'x');
            EXPECT_EQ(split(text, "\r\n"), expected) << "length " << length << ", separator at " << offset;
        }
    }
}

TEST(SplitText, LeadBytesNearWordBoundaries)
{
    for (std::size_t lead = 0; lead <= 17; ++lead) {
        for (std::size_t separator = 0; separator <= 19; ++separator) {
            std::string text(40, 'x');
            text.replace(separator, 2, "\r\n");
            text[lead] = '\xb0';  // may land on the CR or LF, which then are no separator
            EXPECT_EQ(split(text, "\r\n"), referenceSplit(text, "\r\n"))
                << "lead byte at " << lead << ", separator at " << separator;
            // A lone CR whose LF is elsewhere: the first byte matches, the rest not.
            text[separator + 1] = 'y';
            EXPECT_EQ(split(text, "\r\n"), referenceSplit(text, "\r\n"))
                << "lead byte at " << lead << ", lone CR at " << separator;
        }
    }
}

// Texts drawn from a few telling bytes, against the reference: mostly ASCII
// with short GBK runs, and mostly long runs of bytes of 0x80 or above whose
// length decides whether the CR after them is a trail byte.
TEST(SplitText, AgreesWithTheStraightforwardScan)
{
    const std::string alphabets[] = {{'a', 'a', 'a', 'b', '\r', '\n', '\xb0', '\xa1'},
                                     {'a', '\r', '\n', '\xb0', '\xa1', '\xb0', '\xa1', '\xa3'}};
    const std::string separators[] = {"\r\n", "\n", "\xa1\xa1", "\r\n\r", "ab", "\xb0", "\n\xa1"};
    std::uint32_t seed = 2024;
    auto nextRandom = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 40000; ++round) {
        const std::string& alphabet = alphabets[round % 2];
        std::string text(nextRandom() % (round % 2 == 0 ? 49 : 120), '\0');
        for (char& byte : text) byte = alphabet[nextRandom() % alphabet.size()];
        const std::string& separator = separators[(round / 2) % std::size(separators)];
        ASSERT_EQ(split(text, separator), referenceSplit(text, separator)) << "round " << round;
    }
}

TEST(SplitText, LongTextOfManyLines)
{
    std::string text;
    Pieces expected;
    for (int line = 0; line < 10000; ++line) {
        std::string piece = "LINE" + std::to_string(line);
        if (line % 3 == 0) piece += "\xb0\xa1";
        if (line % 7 == 0) piece.clear();
        text += piece + "\r\n";
        expected.push_back(piece);
    }
    EXPECT_EQ(split(text, "\r\n"), expected);
}

TEST(TextList, AppendAndReadBack)
{
    TextList list;
    EXPECT_EQ(list.count(), 0);
    list.append("one");
    list.append("");
    list.append("\xb0\xa1");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(1), "one");
    EXPECT_EQ(list.at(2), "");
    EXPECT_EQ(list.at(3), "\xb0\xa1");
}

}  // namespace
