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

// The same split in the text's own buffer, as the batch window makes it.
Pieces sharedSplit(std::string_view text, std::string_view separator)
{
    return piecesOf(splitText(bytesToText(Bytes(text)), separator));
}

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

// The split looks at 64 bytes at a time, and whether a CR is the trail
// byte of a character may hang on bytes of earlier blocks: a run of n bytes
// of 0x80 or above just before a CR LF makes the CR a trail when n is odd.
// Every n from 0 to past two blocks, with the CR at each side of a block
// boundary (LF then on the other side, too).
TEST(SplitText, TrailByteRuleAcrossBlocks)
{
    for (const std::size_t cr : {1u, 62u, 63u, 64u, 65u, 127u, 128u, 129u, 191u, 192u}) {
        for (std::size_t run = 0; run <= cr && run <= 140; ++run) {
            for (const char high : {'\xb0', '\xa1', '\xff', '\x80'}) {
                std::string text(cr + 5, 'x');
                text.replace(cr - run, run, run, high);
                text.replace(cr, 2, "\r\n");
                const Pieces expected = run % 2 == 0 ? Pieces{text.substr(0, cr), text.substr(cr + 2)} : Pieces{text};
                EXPECT_EQ(split(text, "\r\n"), expected) << run << " high bytes before a CR at " << cr;
                EXPECT_EQ(sharedSplit(text, "\r\n"), expected) << run << " high bytes before a CR at " << cr;
            }
        }
    }
}

// Long texts built from runs: ASCII, bytes of 0x80 or above (runs of up to
// 150, odd and even, across blocks), CR LF, lone CR and LF. Both splits
// agree with the byte-by-byte scan for separators of every kind.
TEST(SplitText, LongTextsAgreeWithTheStraightforwardScan)
{
    const std::string separators[] = {"\r\n", "\n", "\r", "ab", "\r\n\r", "\n\xa1", "\xa1\xa1", "\xb0"};
    std::uint32_t seed = 7;
    auto nextRandom = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = nextRandom() % 900;
        while (text.size() < length) {
            const std::uint32_t kind = nextRandom() % 6;
            const std::size_t count = 1 + nextRandom() % (kind == 1 ? 150 : 12);
            if (kind == 0) text.append(count, "aaxb"[nextRandom() % 4]);
            if (kind == 1) {
                for (std::size_t i = 0; i < count; ++i) text += "\xb0\xa1\xa3\x80\xff"[nextRandom() % 5];
            }
            if (kind == 2 || kind == 3) text += "\r\n";
            if (kind == 4) text += '\r';
            if (kind == 5) text += '\n';
        }
        const std::string& separator = separators[round % std::size(separators)];
        const Pieces expected = referenceSplit(text, separator);
        ASSERT_EQ(split(text, separator), expected) << "round " << round;
        ASSERT_EQ(sharedSplit(text, separator), expected) << "round " << round;
    }
}

// Where a text ends is kept in two bytes while the run of 64 texts it
// belongs to spans less than 64 KiB, and in four once it reaches further:
// lines at that limit, runs that reach it at their first, middle or last
// line, and narrow runs after wide ones.
TEST(TextList, LinesAroundTheTwoByteLimit)
{
    struct Case {
        const char* name;
        std::vector<std::size_t> lengths;
    };
    auto times = [](std::size_t count, std::size_t length) { return std::vector<std::size_t>(count, length); };
    auto join = [](std::vector<std::size_t> a, const std::vector<std::size_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"one line of 65,535 bytes, then short ones", join({65'535}, times(100, 3))},
        {"one line of 65,536 bytes, then short ones", join({65'536}, times(100, 3))},
        {"lines of 1,100 bytes: each run reaches the limit midway", times(130, 1'100)},
        {"the 64th line of a run reaches it", join(join(times(63, 1), {65'530}), times(70, 2))},
        {"a run of long lines between narrow ones", join(join(times(64, 5), times(64, 70'000)), times(200, 0))},
        {"empty lines", times(300, 0)},
    };
    for (const Case& c : cases) {
        Pieces lines;
        std::string text;
        TextList appended;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            lines.emplace_back(c.lengths[i], static_cast<char>('A' + i % 26));
            text += lines.back() + "\r\n";
            appended.append(lines.back());
        }
        EXPECT_EQ(split(text, "\r\n"), lines) << c.name;
        EXPECT_EQ(sharedSplit(text, "\r\n"), lines) << c.name;
        EXPECT_EQ(piecesOf(appended), lines) << c.name;
    }
}

// A list split from a SharedText holds its lines in the text's own bytes,
// not a copy, and keeps those bytes as long as it lives, also once the text
// holds another file. The buffer is larger than any that malloc keeps for
// reuse: once freed it is unmapped, and reading a line from it then fails
// the test even without AddressSanitizer.
TEST(TextList, SplitFromASharedTextKeepsTheTextsBytes)
{
    constexpr std::size_t size = 34'000'000;
    std::string file(size, 'z');
    file.replace(0, 8, "AB\r\nCD\r\n");
    SharedText text = bytesToText(Bytes(file));
    file = std::string();
    const TextList lines = splitText(text, "\r\n");
    ASSERT_EQ(lines.count(), 3);
    EXPECT_EQ(static_cast<const void*>(lines.at(1).data()), static_cast<const void*>(text.data()));
    EXPECT_EQ(static_cast<const void*>(lines.at(3).data()), static_cast<const void*>(text.data() + 8));

    text = bytesToText(Bytes("another file"));
    EXPECT_EQ(lines.at(1), "AB");
    EXPECT_EQ(lines.at(2), "CD");
    EXPECT_EQ(lines.at(3).size(), size - 8);
    EXPECT_EQ(lines.at(3).find_first_not_of('z'), std::string_view::npos);
}

// An append never writes where another holder reads: a list split from a
// text copies the lines into a buffer of its own first, and a copy of a
// list that made its own buffer parts from it at the first append.
TEST(TextList, AppendLeavesSharedBytesAlone)
{
    const SharedText text = bytesToText(Bytes("AB\r\nCD"));
    TextList split = splitText(text, "\r\n");
    const TextList splitCopy = split;
    split.append("EF");
    EXPECT_EQ(piecesOf(split), (Pieces{"AB", "CD", "EF"}));
    EXPECT_EQ(piecesOf(splitCopy), (Pieces{"AB", "CD"}));
    EXPECT_EQ(text, "AB\r\nCD");

    TextList owned;
    owned.append("AB");
    owned.append("C");  // room for more now
    TextList twin = owned;
    owned.append("D");
    twin.append("E");
    EXPECT_EQ(piecesOf(owned), (Pieces{"AB", "C", "D"}));
    EXPECT_EQ(piecesOf(twin), (Pieces{"AB", "C", "E"}));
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
