#include "base/text.h"

#include "base/allocate.h"
#include "base/fatal_error.h"
#include "base/messages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

bool isLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

}  // namespace

std::string_view TextList::at(int position) const
{
    if (position < 1) fatalError(4, messages::indexBelowOne);
    if (position > count()) fatalError(1, messages::indexPastEnd);
    const std::size_t index = static_cast<std::size_t>(position - 1);
    const std::size_t start = index == 0 ? 0 : ends_[index - 1] + separator_.size();
    return std::string_view(buffer_).substr(start, ends_[index] - start);
}

void TextList::append(std::string_view text)
{
    const std::size_t gap = ends_.empty() ? 0 : separator_.size();
    const std::size_t end = buffer_.size() + gap + text.size();
    if (end > std::numeric_limits<std::uint32_t>::max()) outOfMemory(end);
    allocateOrDie(gap + text.size(), [&] {
        buffer_.append(separator_.data(), gap);
        buffer_.append(text);
        ends_.push_back(static_cast<std::uint32_t>(end));
    });
}

int compareText(std::string_view a, std::string_view b)
{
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

int textLength(std::string_view text) { return static_cast<int>(text.size()); }

Text midText(std::string_view text, int start, int count)
{
    const int length = textLength(text);
    if (start < 1 || start > length || count <= 0) return {};
    const std::size_t from = static_cast<std::size_t>(start - 1);
    return Text(text.substr(from, static_cast<std::size_t>(count)));
}

int charCode(std::string_view text, int pos)
{
    if (pos < 1 || pos > textLength(text)) return 0;
    return static_cast<signed char>(text[static_cast<std::size_t>(pos - 1)]);
}

Text toHalfWidth(std::string_view text)
{
    Text folded;
    allocateOrDie(text.size(), [&] { folded.reserve(text.size()); });
    std::size_t i = 0;
    while (i < text.size()) {
        const char byte = text[i];
        if (!isLeadByte(byte)) {
            folded += byte;
            ++i;
            continue;
        }
        if (i + 1 == text.size()) break;  // a lead byte without its trail
        const unsigned char lead = static_cast<unsigned char>(byte);
        const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        char ascii = 0;
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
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
            folded += byte;
            folded += static_cast<char>(trail);
        }
        i += 2;
    }
    return folded;
}

Text bytesToText(Bytes bytes)
{
    const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
    if (zero) bytes.resize(static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()));
    return bytes;
}

namespace {

// Whether the separator lies at `at`, given that its first byte does. Byte by
// byte rather than memcmp: separators are a few bytes (CR LF), and a memcmp
// call for every line of a batch file was the largest single cost of the
// split.
bool restMatches(const char* at, std::string_view separator)
{
    for (std::size_t i = 1; i < separator.size(); ++i) {
        if (at[i] != separator[i]) return false;
    }
    return true;
}

// Calls onPiece(start, end) for each piece of text, in order, as the scan
// finds them: from a position p, a separator matches at p; otherwise a byte of
// 0x80 or above takes the next byte with it (a separator never starts at a
// trail byte), and a lone last one ends the scan; otherwise p moves on by one.
// The final piece after the last separator is not reported.
template <typename OnPiece>
std::size_t forEachPiece(std::string_view text, std::string_view separator, OnPiece onPiece)
{
    const char* data = text.data();
    const std::size_t size = text.size();
    const std::size_t width = separator.size();
    std::size_t start = 0;
    if (size < width) return start;

    if (!isLeadByte(separator[0])) {
        // A match can only begin at a byte equal to the separator's first,
        // so let memchr find the candidates. The scan steps from boundary to
        // boundary; a candidate c is one when the bytes of 0x80 or above just
        // before it, back to the last known boundary, are even in number:
        // the byte before that run is ASCII, so the run begins on a boundary
        // and pairs off from there.
        std::size_t boundary = 0;
        const std::size_t lastStart = size - width;
        while (boundary <= lastStart) {
            const void* hit = std::memchr(data + boundary, separator[0], lastStart + 1 - boundary);
            if (!hit) break;
            const std::size_t candidate = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            std::size_t highRun = 0;
            while (candidate - highRun > boundary && isLeadByte(data[candidate - highRun - 1])) ++highRun;
            if (highRun % 2 == 0 && restMatches(data + candidate, separator)) {
                onPiece(start, candidate);
                start = candidate + width;
                boundary = start;
            } else {
                // Either a trail byte or an ASCII byte that starts no match:
                // in both cases the next byte is a boundary.
                boundary = candidate + 1;
            }
        }
        return start;
    }

    // A separator that begins with a lead byte: the scan byte by byte.
    std::size_t p = 0;
    while (size - p >= width) {
        if (std::memcmp(data + p, separator.data(), width) == 0) {
            onPiece(start, p);
            p += width;
            start = p;
        } else if (isLeadByte(data[p])) {
            if (p + 1 == size) break;
            p += 2;
        } else {
            ++p;
        }
    }
    return start;
}

}  // namespace

TextList splitText(std::string_view text, std::string_view separator)
{
    TextList list;
    if (text.empty()) return list;
    if (separator.empty()) {
        list.append(text);
        return list;
    }
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) outOfMemory(text.size());

    // One scan for where the pieces end; the pieces already lie in the text
    // as the list keeps them, separators between, so the text up to the end
    // of the last piece is copied in one go. The list of ends grows as the
    // scan goes, from a guess of one line in 32 bytes.
    std::size_t lastStart = 0;
    try {
        list.ends_.reserve(text.size() / 32);
        lastStart = forEachPiece(text, separator, [&](std::size_t, std::size_t end) {
            list.ends_.push_back(static_cast<std::uint32_t>(end));
        });
        if (lastStart < text.size()) list.ends_.push_back(static_cast<std::uint32_t>(text.size()));
    } catch (const std::bad_alloc&) {
        // What failed is the reservation or the next doubling of the ends.
        outOfMemory(std::max(text.size() / 32, 2 * list.ends_.capacity()) * sizeof(std::uint32_t));
    }
    const std::size_t used = list.ends_.empty() ? 0 : list.ends_.back();
    allocateOrDie(used, [&] {
        list.buffer_.assign(text.data(), used);
        list.separator_.assign(separator);
    });
    return list;
}
