#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A text is a GBK byte string holding no zero byte; a byte of 0x80 or above
// leads a two-byte character. Lengths and positions count bytes, positions
// start at 1. The empty string stands for both an absent and an empty text.
using Text = std::string;

// A byte buffer read from a file; zero bytes allowed.
using Bytes = std::string;

// An ordered list of texts addressed 1..count(). Reading outside that range is
// a fatal error. The texts lie in one buffer with the list's separator
// between each two of them, and each is known by where it ends: a split
// copies its input in one piece and keeps four bytes more a line. Like every
// length here, the buffer's is a 32-bit number.
class TextList {
public:
    int count() const { return static_cast<int>(ends_.size()); }

    // Line `position` (1-based). Below 1: fatal error 4; past the end: 1.
    std::string_view at(int position) const;

    void append(std::string_view text);

private:
    friend TextList splitText(std::string_view text, std::string_view separator);

    std::string buffer_;
    std::string separator_;  // between each two texts in buffer_
    std::vector<std::uint32_t> ends_;
};

// -1, 0 or 1; bytes compared as unsigned, an empty text sorts first.
int compareText(std::string_view a, std::string_view b);

int textLength(std::string_view text);

// count bytes from start (1-based), fewer at the end; empty when start < 1,
// start > length or count <= 0. Cuts bytes, not characters.
Text midText(std::string_view text, int start, int count);

// The byte at pos as a signed 8-bit value; 0 outside 1..length.
int charCode(std::string_view text, int pos = 1);

// Folds the full-width forms of GBK (row A3, the ideographic space, the
// full-width tilde and the two stars) to ASCII; drops a lone lead byte at the
// end; copies everything else.
Text toHalfWidth(std::string_view text);

// The whole content of a regular file named by a GBK path, or empty Bytes when
// it cannot be read. Never blocks on FIFOs or devices, never reads more than
// the size the file had when opened, and refuses files over 2 GiB - 1 bytes.
Bytes readFile(const Text& path);

// The GBK text as UTF-8 (GB18030, a superset of GBK, so every GBK text
// converts); false when the bytes are no GB18030.
bool gbkToUtf8(std::string_view gbk, std::string& utf8);

// The bytes before the first zero byte.
Text bytesToText(Bytes bytes);

// Pieces of text between separators. A separator never matches at the trail
// byte of a two-byte character; a final separator adds no empty piece.
TextList splitText(std::string_view text, std::string_view separator);
