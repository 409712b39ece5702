#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text is a GBK byte string holding no zero byte; a byte of 0x80 or above
// leads a two-byte character. Lengths and positions count bytes, positions
// start at 1. The empty string stands for both an absent and an empty text.
using Text = std::string;

class TextList;
class SharedText;

// A byte buffer read from a file; zero bytes allowed. Its bytes never change
// once made, and copies share them: the last copy frees them.
class Bytes {
public:
    Bytes() = default;
    Bytes(const char* bytes, std::size_t size);
    explicit Bytes(std::string_view bytes) : Bytes(bytes.data(), bytes.size()) {}

    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    operator std::string_view() const { return {data(), size_}; }

    friend bool operator==(const Bytes& bytes, std::string_view other) { return std::string_view(bytes) == other; }
    friend void PrintTo(const Bytes& bytes, std::ostream* out);

private:
    friend Bytes readFile(const Text& path);
    friend SharedText bytesToText(Bytes bytes);
    friend SharedText fileText(Bytes bytes);

    std::shared_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t beforeZero_ = 0;  // bytes before the first zero byte, size_ when there is none
};

// A text whose bytes are shared: its copies, and the lists split from it,
// keep the same bytes alive, and the last of them frees them. The text of a
// file as bytesToText makes it: the file's bytes where readFile put them.
// Reads as a std::string_view; Text(shared) makes a copy of its own.
class SharedText {
public:
    SharedText() = default;

    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    operator std::string_view() const { return {data(), size_}; }

    friend bool operator==(const SharedText& text, std::string_view other) { return std::string_view(text) == other; }
    friend void PrintTo(const SharedText& text, std::ostream* out);

private:
    friend SharedText bytesToText(Bytes bytes);
    friend SharedText fileText(Bytes bytes);
    friend TextList splitText(const SharedText& text, std::string_view separator);

    std::shared_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// An ordered list of texts addressed 1..count(). Reading outside that range is
// a fatal error. The texts lie in one buffer with the list's separator
// between each two of them: split from a SharedText, the text's own buffer,
// shared with it; otherwise a buffer of the list's own. Each text is known by
// where it ends, in two bytes a text for runs of 64 texts that span less than
// 64 KiB, four otherwise. Like every length here, the buffer's is a 32-bit
// number.
class TextList {
public:
    int count() const { return count_; }

    // Line `position` (1-based). Below 1: fatal error 4; past the end: 1.
    std::string_view at(int position) const;

    void append(std::string_view text);

private:
    friend TextList splitText(std::string_view text, std::string_view separator);
    friend TextList splitText(const SharedText& text, std::string_view separator);

    static constexpr std::size_t groupSize = 64;    // texts of one group
    static constexpr std::size_t chunkSize = 4096;  // ends of one chunk of shortEnds_
    static constexpr std::uint32_t narrow = 0xFFFFFFFF;

    // Texts groupSize * g onwards: where the first of them starts, and
    // where in wideEnds_ their ends are, or narrow when they are in
    // shortEnds_ as distances from that start.
    struct Group {
        std::uint32_t start;
        std::uint32_t wide;
    };

    // The list of where each piece of text lies, without the bytes.
    static TextList notePieces(std::string_view text, std::string_view separator);
    void noteText(std::size_t start, std::size_t end);
    void widenLastGroup();
    std::size_t endOf(std::size_t index) const;
    void makeRoom(std::size_t length);

    std::shared_ptr<char[]> bytes_;
    std::size_t length_ = 0;    // up to the end of the last text
    std::size_t capacity_ = 0;  // of bytes_ when the list made it and may write it; 0 when shared
    std::string separator_;     // between each two texts in bytes_
    int count_ = 0;
    std::vector<Group> groups_;
    std::vector<std::vector<std::uint16_t>> shortEnds_;  // chunks of chunkSize
    std::vector<std::uint32_t> wideEnds_;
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
// The bytes are read straight into the buffer that the Bytes keep, and the
// first zero byte is looked for as they arrive.
Bytes readFile(const Text& path);

// Whether a GBK path names an existing regular file (a link to one counts):
// no folder, device or pipe. The batch window asks the desktop to open only
// such a file.
bool isExistingFile(const Text& path);

// The GBK text as UTF-8 (GB18030, a superset of GBK, so every GBK text
// converts); false when the bytes are no GB18030.
bool gbkToUtf8(std::string_view gbk, std::string& utf8);

// The bytes before the first zero byte: the same buffer, cut there; a copy
// when that is less than half of it, so that the rest is freed.
SharedText bytesToText(Bytes bytes);

// Pieces of text between separators. A separator never matches at the trail
// byte of a two-byte character; a final separator adds no empty piece. The
// list keeps its own copy of the text.
TextList splitText(std::string_view text, std::string_view separator);

// The same pieces, in the text's own buffer: no byte is copied.
TextList splitText(const SharedText& text, std::string_view separator);
