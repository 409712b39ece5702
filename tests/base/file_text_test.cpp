// A file's bytes as the batch window reads them: the encoding decided from
// the bytes, the text in GBK, and the lines cut at CR LF or, in a file
// without one, at LF.

#include "base/file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// 条码 in GBK and in UTF-8, UTF-16LE and UTF-16BE.
const std::string barcodeGbk = "\xcc\xf5\xc2\xeb";
const std::string barcodeUtf8 = "\xe6\x9d\xa1\xe7\xa0\x81";
const std::string barcodeUtf16le = "\x61\x67\x01\x78";
const std::string barcodeUtf16be = "\x67\x61\x78\x01";
// 〓, what a character GBK cannot hold becomes: not ？, which the drawing
// would fold to an ASCII "?".
const std::string question = "\xa1\xfe";

struct EncodingCase {
    const char* name;
    std::string bytes;
    FileEncoding encoding;
    std::string text;  // GBK
};

void PrintTo(const EncodingCase& row, std::ostream* out) { *out << row.name; }

class FileEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FileEncodings, DecidesOnceAndConvertsToGbk)
{
    const EncodingCase& row = GetParam();
    EXPECT_EQ(fileEncoding(row.bytes), row.encoding);
    EXPECT_EQ(std::string_view(fileText(Bytes(row.bytes))), row.text);
}

// The same through a copy of the bytes that is kept: the text is the same,
// and the bytes the copy shares are left as they were.
TEST_P(FileEncodings, LeavesSharedBytesAlone)
{
    const EncodingCase& row = GetParam();
    const Bytes bytes(row.bytes);
    const Bytes kept = bytes;
    EXPECT_EQ(std::string_view(fileText(bytes)), row.text);
    EXPECT_EQ(std::string_view(kept), row.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, FileEncodings,
    ::testing::Values(
        EncodingCase{"utf8_mark_dropped", "\xef\xbb\xbfORDER 001\r\n", FileEncoding::utf8Marked, "ORDER 001\r\n"},
        EncodingCase{"utf8_mark_chinese", "\xef\xbb\xbf" + barcodeUtf8, FileEncoding::utf8Marked, barcodeGbk},
        EncodingCase{"utf8_mark_alone", "\xef\xbb\xbf", FileEncoding::utf8Marked, ""},
        EncodingCase{"utf16le", "\xff\xfe" "A\0\r\0\n\0"s + barcodeUtf16le, FileEncoding::utf16le,
                     "A\r\n" + barcodeGbk},
        EncodingCase{"utf16be", "\xfe\xff\0A\0\r\0\n"s + barcodeUtf16be, FileEncoding::utf16be, "A\r\n" + barcodeGbk},
        EncodingCase{"utf16le_mark_alone", "\xff\xfe", FileEncoding::utf16le, ""},
        // Long enough for the runs of ASCII taken four code units at a time,
        // with a Chinese character and a zero among them.
        EncodingCase{"utf16le_long_ascii", "\xff\xfe" "A\0B\0C\0D\0E\0F\0G\0H\0I\0"s + barcodeUtf16le + "J\0K\0"s,
                     FileEncoding::utf16le, "ABCDEFGHI" + barcodeGbk + "JK"},
        EncodingCase{"utf16be_long_ascii", "\xfe\xff\0A\0B\0C\0D\0E\0F\0G\0H\0I"s + barcodeUtf16be + "\0J"s,
                     FileEncoding::utf16be, "ABCDEFGHI" + barcodeGbk + "J"}));

INSTANTIATE_TEST_SUITE_P(
    Detection, FileEncodings,
    ::testing::Values(
        EncodingCase{"utf8_without_mark", "P001\r\n" + barcodeUtf8 + "\r\n", FileEncoding::utf8,
                     "P001\r\n" + barcodeGbk + "\r\n"},
        // Long runs of ASCII around it, taken eight bytes at a time.
        EncodingCase{"utf8_among_ascii", "ABCDEFGHIJKLMNOP" + barcodeUtf8 + "QRSTUVWXYZ012345", FileEncoding::utf8,
                     "ABCDEFGHIJKLMNOP" + barcodeGbk + "QRSTUVWXYZ012345"},
        EncodingCase{"ascii_is_gbk", "AB\r\nCD\r\n", FileEncoding::gbk, "AB\r\nCD\r\n"},
        EncodingCase{"gbk_chinese", "P001\r\n" + barcodeGbk + "\r\n", FileEncoding::gbk,
                     "P001\r\n" + barcodeGbk + "\r\n"},
        // 中文 and full-width ＡＢ: high bytes that are no UTF-8.
        EncodingCase{"gbk_full_width", "\xd6\xd0\xce\xc4\xa3\xc1\xa3\xc2", FileEncoding::gbk,
                     "\xd6\xd0\xce\xc4\xa3\xc1\xa3\xc2"},
        // Valid UTF-8 up to a GBK character near the end: GBK throughout.
        EncodingCase{"utf8_then_gbk", barcodeUtf8 + "ABCDEFGH" + barcodeGbk, FileEncoding::gbk,
                     barcodeUtf8 + "ABCDEFGH" + barcodeGbk},
        // A UTF-8 lead byte cut off by the end of the file.
        EncodingCase{"lead_byte_at_end", "AB\xe6\x9d", FileEncoding::gbk, "AB\xe6\x9d"},
        // Forms UTF-8 does not allow: overlong, a surrogate, past U+10FFFF.
        EncodingCase{"overlong", "A\xc0\xaf", FileEncoding::gbk, "A\xc0\xaf"},
        EncodingCase{"encoded_surrogate", "A\xed\xa0\x80", FileEncoding::gbk, "A\xed\xa0\x80"},
        EncodingCase{"past_unicode", "A\xf4\x90\x80\x80", FileEncoding::gbk, "A\xf4\x90\x80\x80"},
        EncodingCase{"empty", "", FileEncoding::gbk, ""},
        // A mark that is not one: FF alone, EF BB without BF.
        EncodingCase{"half_mark", "\xef\xbb" "A", FileEncoding::gbk, "\xef\xbb" "A"}));

INSTANTIATE_TEST_SUITE_P(
    ZeroCodeUnit, FileEncodings,
    ::testing::Values(
        EncodingCase{"gbk_zero_byte", "AB\0CD"s, FileEncoding::gbk, "AB"},
        EncodingCase{"utf8_zero_byte", barcodeUtf8 + "\0"s + barcodeUtf8, FileEncoding::utf8, barcodeGbk},
        // What follows the zero does not decide the encoding.
        EncodingCase{"gbk_after_zero", barcodeUtf8 + "\0"s + barcodeGbk, FileEncoding::utf8, barcodeGbk},
        EncodingCase{"utf16le_zero_unit", "\xff\xfe" "A\0\0\0B\0"s, FileEncoding::utf16le, "A"},
        EncodingCase{"utf16be_zero_unit", "\xfe\xff\0A\0\0\0B"s, FileEncoding::utf16be, "A"},
        // Among a run of ASCII taken four code units at a time.
        EncodingCase{"utf16le_zero_in_run", "\xff\xfe" "A\0B\0\0\0C\0D\0E\0F\0G\0"s, FileEncoding::utf16le, "AB"},
        // Among a run taken eight code units at a time.
        EncodingCase{"utf16le_zero_in_long_run", "\xff\xfe" "A\0B\0C\0D\0\0\0F\0G\0H\0I\0J\0"s,
                     FileEncoding::utf16le, "ABCD"},
        EncodingCase{"utf16be_zero_in_long_run", "\xfe\xff\0A\0B\0C\0D\0E\0F\0G\0\0\0I\0J"s,
                     FileEncoding::utf16be, "ABCDEFG"},
        // A unit of 0x80 or above, or with a high byte, in such a run.
        EncodingCase{"utf16le_high_in_long_run", "\xff\xfe" "A\0B\0C\0\xb7\0E\0F\0G\0H\0I\0J\0"s,
                     FileEncoding::utf16le, "ABC\xa1\xa4" "EFGHIJ"},
        EncodingCase{"utf16be_high_in_long_run", "\xfe\xff\0A\0B\0C\0D\0E\0F\x4e\x00\0H\0I\0J"s,
                     FileEncoding::utf16be, "ABCDEF\xd2\xbb" "HIJ"},
        EncodingCase{"utf16be_zero_in_run", "\xfe\xff\0A\0B\0\0\0C\0D\0E\0F\0G"s, FileEncoding::utf16be, "AB"},
        // A zero byte inside a code unit is no zero code unit.
        EncodingCase{"utf16le_zero_byte_in_unit", "\xff\xfe" "\0\x4e"s, FileEncoding::utf16le, "\xd2\xbb"},
        EncodingCase{"utf8_mark_zero", "\xef\xbb\xbf" "A\0B"s, FileEncoding::utf8Marked, "A"}));

INSTANTIATE_TEST_SUITE_P(
    Replacements, FileEncodings,
    ::testing::Values(
        // A lone surrogate, high or low, is U+FFFD: 〓.
        EncodingCase{"lone_high_surrogate", "\xff\xfe\x00\xd8" "A\0"s, FileEncoding::utf16le, question + "A"},
        EncodingCase{"lone_low_surrogate", "\xff\xfe" "A\0\x00\xdc"s, FileEncoding::utf16le, "A" + question},
        EncodingCase{"high_surrogate_at_end", "\xff\xfe" "A\0\x3d\xd8"s, FileEncoding::utf16le, "A" + question},
        // A pair is one character outside GBK: one 〓.
        EncodingCase{"surrogate_pair", "\xff\xfe\x3d\xd8\x00\xde" "A\0"s, FileEncoding::utf16le, question + "A"},
        EncodingCase{"half_code_unit", "\xff\xfe" "A\0B"s, FileEncoding::utf16le, "A" + question},
        // À has no GBK code (GB18030 gives it four bytes); the emoji neither.
        EncodingCase{"utf8_outside_gbk", "A\xc3\x80" "B", FileEncoding::utf8, "A" + question + "B"},
        EncodingCase{"utf8_outside_plane", "\xf0\x9f\x98\x80", FileEncoding::utf8, question},
        // Bytes that are no UTF-8 after a mark: each as U+FFFD, so a line
        // grows by a byte.
        EncodingCase{"utf8_mark_invalid", "\xef\xbb\xbf" "A\xff" "B\xe6\x9d" "C", FileEncoding::utf8Marked,
                     "A" + question + "B" + question + "C"}));

// Characters at the edges of the table: the first and last lead byte, the
// trail bytes either side of 0x7F, two-byte UTF-8 characters that GBK holds,
// and the characters GB18030 gives two bytes that older GBK tables lack.
struct CharacterCase {
    char16_t character;
    std::string gbk;
};

TEST(GbkOfCharacter, EdgesOfTheTable)
{
    const std::vector<CharacterCase> rows = {
        {u'\u4e02', "\x81\x40"}, {u'\u4e8a', "\x81\x7e"}, {u'\u4e90', "\x81\x80"}, {u'\u9f44', "\xf7\xfe"},
        {u'\ue4c5', "\xfe\xfe"}, {u'\u3000', "\xa1\xa1"}, {u'\u00b7', "\xa1\xa4"}, {u'\u00a4', "\xa1\xe8"},
        {u'\uff1f', "\xa3\xbf"}, {u'\u3013', "\xa1\xfe"}, {u'\u2014', "\xa1\xaa"}, {u'\u20ac', "\xa2\xe3"}, {u'\u01f9', "\xa8\xbf"},
        {u'\ufffd', question},   {u'\u1e3f', question}, {u'\u0080', question}, {u'A', "A"},
    };
    for (const CharacterCase& row : rows) {
        EXPECT_EQ(utf16ToGbk(std::u16string(1, row.character)), row.gbk) << std::hex << int(row.character);
        // The UTF-8 form of the same character.
        std::string utf8;
        const char32_t c = row.character;
        if (c < 0x80) {
            utf8 = std::string(1, static_cast<char>(c));
        } else if (c < 0x800) {
            utf8 = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
        EXPECT_EQ(utf8ToGbk(utf8), row.gbk) << std::hex << int(row.character);
    }
}

TEST(TextInMemory, ZeroEndsItAndMarksStay)
{
    EXPECT_EQ(utf16ToGbk(u"P001\r\n\u6761\u7801"), "P001\r\n" + barcodeGbk);
    EXPECT_EQ(utf16ToGbk(std::u16string(u"A\0B", 3)), "A");
    EXPECT_EQ(utf16ToGbk(u"\xd800" u"A"), question + "A");
    EXPECT_EQ(utf16ToGbk(u""), "");
    EXPECT_EQ(utf8ToGbk("A\0B"s), "A");
    EXPECT_EQ(utf8ToGbk("A\xff"), "A" + question);
}

using Lines = std::vector<std::string>;

Lines linesOf(std::string_view file)
{
    const TextList list = splitLines(fileText(Bytes(file)));
    Lines lines;
    for (int i = 1; i <= list.count(); ++i) lines.emplace_back(list.at(i));
    return lines;
}

struct LinesCase {
    const char* name;
    std::string file;
    Lines lines;
};

void PrintTo(const LinesCase& row, std::ostream* out) { *out << row.name; }

class LineEnds : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineEnds, CutAsTheFileHasThem)
{
    EXPECT_EQ(linesOf(GetParam().file), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    CrLf, LineEnds,
    ::testing::Values(LinesCase{"three", "A\r\nB\r\nC", {"A", "B", "C"}},
                      LinesCase{"final_end", "A\r\nB\r\n", {"A", "B"}},
                      LinesCase{"empty_between", "A\r\n\r\nB", {"A", "", "B"}},
                      LinesCase{"leading_end", "\r\nA", {"", "A"}}, LinesCase{"end_alone", "\r\n", {""}},
                      LinesCase{"two_final_ends", "A\r\n\r\n", {"A", ""}}, LinesCase{"no_end", "A", {"A"}},
                      LinesCase{"empty", "", {}},
                      // With a CR LF anywhere, a lone LF or CR stays inside its line.
                      LinesCase{"lone_lf_stays", "A\nB\r\nC", {"A\nB", "C"}},
                      LinesCase{"lone_cr_stays", "A\rB\r\nC\n", {"A\rB", "C\n"}},
                      // Never at the trail byte of a two-byte character.
                      LinesCase{"gbk_lines", barcodeGbk + "\r\nP001\r\n", {barcodeGbk, "P001"}}));

INSTANTIATE_TEST_SUITE_P(
    LfOnly, LineEnds,
    ::testing::Values(LinesCase{"three", "A\nB\nC", {"A", "B", "C"}}, LinesCase{"final_end", "A\nB\n", {"A", "B"}},
                      LinesCase{"empty_between", "A\n\nB", {"A", "", "B"}},
                      LinesCase{"leading_end", "\nA", {"", "A"}}, LinesCase{"end_alone", "\n", {""}},
                      LinesCase{"two_final_ends", "A\n\n", {"A", ""}},
                      // A lone CR stays inside its line.
                      LinesCase{"cr_stays", "A\rB\nC", {"A\rB", "C"}},
                      LinesCase{"utf8", barcodeUtf8 + "\nP001\n", {barcodeGbk, "P001"}},
                      LinesCase{"utf16", "\xff\xfe" "A\0\n\0B\0\n\0"s, {"A", "B"}}));

// A GBK file with CR LF reads exactly as before: the bytes up to the first
// zero, cut at each CR LF, in the file's own buffer.
TEST(GbkCrLfFile, ReadsByteForByteAsBefore)
{
    const std::string file = "ORDER 001\r\n" + barcodeGbk + "\r\n\r\nA\nB\r\n\xb0\r\n" "C\0D"s;
    const SharedText text = fileText(Bytes(file));
    const SharedText before = bytesToText(Bytes(file));
    EXPECT_EQ(std::string_view(text), std::string_view(before));
    const TextList lines = splitLines(text);
    const TextList linesBefore = splitText(before, "\r\n");
    ASSERT_EQ(lines.count(), linesBefore.count());
    for (int i = 1; i <= lines.count(); ++i) EXPECT_EQ(lines.at(i), linesBefore.at(i)) << i;
}

}  // namespace
