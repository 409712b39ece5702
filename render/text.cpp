/*
 * Text operations on GBK byte strings, with positions counted from 1 and lengths in bytes. Any
 * byte of 0x80 or more opens a two-byte character. Folding to half-width and splitting both step
 * over such pairs, so a separator never matches at a trail byte. TextList keeps every piece in one
 * buffer as a start and a length, and at() returns a view into that buffer. readFile converts the
 * path to UTF-8 and reads only regular files. Allocation failures become the program's fatal error
 * through allocateOrDie.
 */
#include "render/text.h"

#include "render/fatal_error.h"
#include "render/messages.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#error "readFile needs a backend for this platform"
#endif

namespace {

// Only the high bit is tested, so a trail byte of 0x80 or more also tests true; callers skip trail
// bytes themselves.
bool isLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

// Runs an allocation; exhausted memory becomes the program's fatal error.
template <typename Allocate>
void allocateOrDie(std::size_t bytes, Allocate allocate)
{
    try {
        allocate();
    } catch (const std::bad_alloc&) {
        outOfMemory(bytes);
    } catch (const std::length_error&) {
        outOfMemory(bytes);
    }
}

// The file system speaks UTF-8 here; texts are GBK. GB18030 is a superset of
// GBK, so every GBK path converts.
bool gbkToNativePath(const Text& path, std::string& native)
{
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // Two output bytes per input byte cover the UTF-8 form of any GB18030 character, plus a little
    // slack.
    native.assign(path.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(path.data());
    std::size_t inLeft = path.size();
    char* out = native.data();
    std::size_t outLeft = native.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // An invalid or incomplete sequence, or input left unconverted, fails the whole path.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    native.resize(native.size() - outLeft);
    return true;
}

}  // namespace

std::string_view TextList::at(int position) const
{
    // The two out-of-range cases end the program with different codes: 4 below one, 1 past the
    // end.
    if (position < 1) fatalError(4, messages::indexBelowOne);
    if (position > count()) fatalError(1, messages::indexPastEnd);
    const Piece& piece = pieces_[static_cast<std::size_t>(position - 1)];
    return std::string_view(buffer_).substr(piece.start, piece.length);
}

void TextList::append(std::string_view text)
{
    allocateOrDie(text.size(), [&] {
        // The piece starts at the buffer's size before the bytes are appended.
        pieces_.push_back({buffer_.size(), text.size()});
        buffer_.append(text);
    });
}

int compareText(std::string_view a, std::string_view b)
{
    // An empty text sorts before any other. Otherwise bytes are compared as unsigned, and on a
    // common prefix the shorter text comes first: "ab" against "abc" gives -1.
    if (a.empty() && b.empty()) return 0;
    if (a.empty()) return -1;
    if (b.empty()) return 1;
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    // memcmp compares bytes as unsigned char.
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int textLength(std::string_view text)
{
    return static_cast<int>(text.size());
}

Text midText(std::string_view text, int start, int count)
{
    const int length = textLength(text);
    // A start outside 1..length or a count of zero or less gives an empty text; substr cuts a
    // count that runs past the end, so midText("abcdef", 5, 10) is "ef".
    if (start < 1 || start > length || count <= 0) return {};
    const std::size_t from = static_cast<std::size_t>(start - 1);
    return Text(text.substr(from, static_cast<std::size_t>(count)));
}

int charCode(std::string_view text, int pos)
{
    if (pos < 1 || pos > textLength(text)) return 0;
    // Out-of-range positions give 0. The byte is read as signed char, so any byte of 0x80 or more
    // gives a negative code, which foldAndCheck refuses as Chinese.
    return static_cast<signed char>(text[static_cast<std::size_t>(pos - 1)]);
}

Text toHalfWidth(std::string_view text)
{
    Text folded;
    // Folding never makes a text longer, so the input size is enough.
    allocateOrDie(text.size(), [&] { folded.reserve(text.size()); });
    std::size_t i = 0;
    while (i < text.size()) {
        const char byte = text[i];
        if (!isLeadByte(byte)) {
            folded += byte;
            ++i;
            continue;
        }
        // A lead byte at the very end is dropped.
        if (i + 1 == text.size()) break;  // a lead byte without its trail
        const unsigned char lead = static_cast<unsigned char>(byte);
        const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        char ascii = 0;
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            // Trail 0xA1..0xFE minus 0x80 gives 0x21..0x7E: A3 C1 becomes 0x41, 'A'.
            ascii = static_cast<char>(trail - 0x80);  // GBK row 3: the full-width forms of 0x21..0x7E
        } else if (lead == 0xA1) {
            switch (trail) {
            case 0xA1: ascii = ' '; break;  // ideographic space
            case 0xAB: ascii = '~'; break;  // full-width tilde
            case 0xEE:                      // white star
            case 0xEF: ascii = '*'; break;  // black star
            default: break;
            }
        }
        if (ascii != 0) {
            folded += ascii;
        } else {
            // Pairs with no half-width form are kept as both bytes.
            folded += byte;
            folded += static_cast<char>(trail);
        }
        i += 2;
    }
    return folded;
}

Bytes readFile(const Text& path)
{
    // An empty or unconvertible path, or a file that will not open, gives no bytes.
    if (path.empty()) return {};
    std::string nativePath;
    if (!gbkToNativePath(path, nativePath)) return {};

    // O_NONBLOCK: opening a FIFO must not wait for a writer. Only regular
    // files are read; the check is made on the opened file, not the name.
    const int file = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return {};
    Bytes bytes;
    struct stat status {};
    // A failed stat, a file that is not regular, an empty file or one larger than the int32
    // maximum gives no bytes; the file is still closed.
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        status.st_size <= std::numeric_limits<std::int32_t>::max()) {
        const std::size_t size = static_cast<std::size_t>(status.st_size);
        allocateOrDie(size, [&] { bytes.resize(size); });
        std::size_t got = 0;
        bool failed = false;
        while (got < size) {
            const ssize_t n = ::read(file, bytes.data() + got, size - got);
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) break;  // the file shrank: keep what arrived
            got += static_cast<std::size_t>(n);
        }
        // A read error throws away everything read so far.
        if (failed) got = 0;
        bytes.resize(got);
    }
    ::close(file);
    return bytes;
}

Text bytesToText(Bytes bytes)
{
    // The text ends at the first NUL byte, if there is one.
    const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
    if (zero) bytes.resize(static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()));
    return bytes;
}

TextList splitText(std::string_view text, std::string_view separator)
{
    TextList list;
    // An empty text gives an empty list; an empty separator gives the whole text as one piece.
    if (text.empty()) return list;
    if (separator.empty()) {
        list.append(text);
        return list;
    }
    // The buffer is a copy of the text, so piece starts are offsets into the text itself.
    allocateOrDie(text.size(), [&] { list.buffer_.assign(text); });

    const char* data = text.data();
    const std::size_t size = text.size();
    const std::size_t width = separator.size();
    const unsigned char first = static_cast<unsigned char>(separator[0]);
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    // The separator's first byte in each of the eight lanes.
    const std::uint64_t firstRepeated = ones * first;

    auto addPiece = [&](std::size_t start, std::size_t length) {
        allocateOrDie(sizeof(TextList::Piece), [&] { list.pieces_.push_back({start, length}); });
    };

    std::size_t p = 0;
    std::size_t start = 0;
    while (size - p >= width) {
        // Skip eight bytes at a time while none of them is a lead byte or the
        // separator's first byte: no match can begin there, and each such
        // byte would only advance p by one.
        while (size - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + p, 8);
            const std::uint64_t matches = word ^ firstRepeated;
            // A lane of matches is zero where the word has the first byte; (x - ones) & ~x &
            // highBits is nonzero exactly when some lane is zero.
            const bool hasFirst = ((matches - ones) & ~matches & highBits) != 0;
            // A byte with its high bit set also stops the skip, so lead bytes and their trails go
            // through the byte-by-byte steps below.
            if (hasFirst || (word & highBits) != 0) break;
            p += 8;
        }
        if (size - p < width) break;
        // The piece ends just before the separator, and the next one starts just after it; a
        // leading separator gives an empty first piece.
        if (static_cast<unsigned char>(data[p]) == first && std::memcmp(data + p, separator.data(), width) == 0) {
            addPiece(start, p - start);
            p += width;
            start = p;
        } else if (isLeadByte(data[p])) {
            // A lead byte as the last byte ends the scan.
            if (p + 1 == size) break;
            p += 2;  // never match a separator at a trail byte
        } else {
            ++p;
        }
    }
    // A separator at the very end adds no empty last piece: "a,b," split at "," gives "a" and "b".
    if (start < size) addPiece(start, size - start);
    return list;
}
