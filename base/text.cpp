#include "base/text.h"

#include "base/allocate.h"
#include "base/fatal_error.h"
#include "base/messages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

void printBytes(std::string_view bytes, std::ostream& out)
{
    static constexpr char digits[] = "0123456789abcdef";
    out << '"';
    for (const char byte : bytes) {
        const unsigned char code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F && byte != '"' && byte != '\\') {
            out << byte;
        } else {
            out << "\\x" << digits[code >> 4] << digits[code & 0xF];
        }
    }
    out << '"';
}

}  // namespace

Bytes::Bytes(const char* bytes, std::size_t size) : size_(size)
{
    if (size == 0) return;
    bytes_ = newBuffer(size);
    std::memcpy(bytes_.get(), bytes, size);
    const void* zero = std::memchr(bytes, '\0', size);
    beforeZero_ = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : size;
}

void PrintTo(const Bytes& bytes, std::ostream* out) { printBytes(bytes, *out); }

void PrintTo(const SharedText& text, std::ostream* out) { printBytes(text, *out); }

std::string_view TextList::at(int position) const
{
    if (position < 1) fatalError(4, messages::indexBelowOne);
    if (position > count()) fatalError(1, messages::indexPastEnd);
    const std::size_t index = static_cast<std::size_t>(position - 1);
    const std::size_t start =
        index % groupSize == 0 ? groups_[index / groupSize].start : endOf(index - 1) + separator_.size();
    return std::string_view(bytes_.get() + start, endOf(index) - start);
}

std::size_t TextList::endOf(std::size_t index) const
{
    const Group& group = groups_[index / groupSize];
    if (group.wide != narrow) return wideEnds_[group.wide + index % groupSize];
    return group.start + shortEnds_[index / chunkSize][index % chunkSize];
}

// Notes the next text, which lies from start to end in bytes_. The caller
// keeps both within 32 bits.
inline void TextList::noteText(std::size_t start, std::size_t end)
{
    const std::size_t index = static_cast<std::size_t>(count_);
    if (count_ == std::numeric_limits<int>::max()) outOfMemory((index + 1) * sizeof(std::uint16_t));
    if (index % groupSize == 0) {
        if (groups_.size() == groups_.capacity()) {
            const std::size_t grown = std::max<std::size_t>(16, 2 * groups_.capacity());
            allocateOrDie(grown * sizeof(Group), [&] { groups_.reserve(grown); });
        }
        groups_.push_back({static_cast<std::uint32_t>(start), narrow});
    }
    if (index % chunkSize == 0) {
        allocateOrDie(chunkSize * sizeof(std::uint16_t), [&] {
            shortEnds_.emplace_back();
            shortEnds_.back().reserve(chunkSize);
        });
    }
    Group& group = groups_.back();
    const std::size_t distance = end - group.start;
    if (group.wide == narrow && distance > 0xFFFF) widenLastGroup();
    if (group.wide == narrow) {
        shortEnds_.back().push_back(static_cast<std::uint16_t>(distance));
    } else {
        shortEnds_.back().push_back(0);                        // keeps the chunks addressed by index
        wideEnds_.push_back(static_cast<std::uint32_t>(end));  // room made by widenLastGroup
    }
    ++count_;
}

// The last group reaches further than two bytes can say: its ends so far move
// to wideEnds_, and its later ones go there too, into room made here for all
// of them.
void TextList::widenLastGroup()
{
    Group& group = groups_.back();
    const std::size_t first = (groups_.size() - 1) * groupSize;
    const std::size_t wide = wideEnds_.size();
    if (wide + groupSize > narrow) outOfMemory((wide + groupSize) * sizeof(std::uint32_t));
    if (wideEnds_.capacity() < wide + groupSize) {
        const std::size_t grown = std::max(wide + groupSize, 2 * wideEnds_.capacity());
        allocateOrDie(grown * sizeof(std::uint32_t), [&] { wideEnds_.reserve(grown); });
    }
    for (std::size_t index = first; index < static_cast<std::size_t>(count_); ++index) {
        wideEnds_.push_back(static_cast<std::uint32_t>(endOf(index)));
    }
    group.wide = static_cast<std::uint32_t>(wide);
}

// Room for `length` bytes in a buffer that this list alone holds.
void TextList::makeRoom(std::size_t length)
{
    if (length <= capacity_ && bytes_.use_count() == 1) return;
    const std::size_t capacity = std::max(length, std::min<std::size_t>(2 * capacity_, 0xFFFFFFFF));
    std::shared_ptr<char[]> bytes = newBuffer(capacity);
    if (length_ > 0) std::memcpy(bytes.get(), bytes_.get(), length_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

void TextList::append(std::string_view text)
{
    const std::size_t gap = count_ == 0 ? 0 : separator_.size();
    const std::size_t start = length_ + gap;
    const std::size_t end = start + text.size();
    if (end > std::numeric_limits<std::uint32_t>::max()) outOfMemory(end);
    if (end > length_) {
        makeRoom(end);
        std::memcpy(bytes_.get() + length_, separator_.data(), gap);
        if (!text.empty()) std::memcpy(bytes_.get() + start, text.data(), text.size());
    }
    noteText(start, end);
    length_ = end;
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

SharedText bytesToText(Bytes bytes)
{
    SharedText text;
    const std::size_t length = bytes.beforeZero_;
    if (length == 0) return text;
    if (length >= bytes.size_ / 2) {
        text.bytes_ = std::move(bytes.bytes_);
    } else {
        // Most of the buffer lies after the zero byte (a UTF-16 file stops
        // after a byte or two): a copy of the text frees the rest.
        text.bytes_ = newBuffer(length);
        std::memcpy(text.bytes_.get(), bytes.data(), length);
    }
    text.size_ = length;
    return text;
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

// Bit i of each mask stands for byte i of a block of 64.
struct BlockMasks {
    std::uint64_t high;   // bytes of 0x80 or above
    std::uint64_t equal;  // bytes equal to the one looked for
};

BlockMasks blockMasks(const char* block, char wanted)
{
    std::uint64_t high = 0;
    std::uint64_t equal = 0;
#if defined(__SSE2__)
    const __m128i wantedBytes = _mm_set1_epi8(wanted);
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const auto highBits = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        const auto equalBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wantedBytes)));
        high |= std::uint64_t{highBits} << (16 * i);
        equal |= std::uint64_t{equalBits} << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        high |= std::uint64_t{isLeadByte(block[i])} << i;
        equal |= std::uint64_t{block[i] == wanted} << i;
    }
#endif
    return {high, equal};
}

// The trail bytes of a block, from its high bytes and `carry`: 1 when the
// block's first byte is the trail of a lead byte that ends the block before;
// carry then becomes the same for the block after.
//
// Each run of high bytes begins on a character boundary (the byte before it
// is ASCII: a character of its own or a trail, a boundary follows either; at
// the start of the block, carry tells), so it pairs off from its start: its
// second, fourth, ... bytes are trails, and when its length is odd the byte
// after it is one too. Of the bytes that follow a high byte, then, the trails
// are those an odd distance from the start of their run: the odd bits after a
// run that starts at an even bit, the even bits after one that starts at an
// odd bit. Adding the starts of the runs at odd bits to the high bytes clears
// those runs (a carry ripples through each and past its end) and leaves the
// others standing, which tells the two kinds apart. A carry out of bit 63 is
// a run that starts at an odd bit and fills the block to its end: its length
// is odd, its last byte leads, and the next block's first byte is its trail.
std::uint64_t trailBytes(std::uint64_t high, std::uint64_t& carry)
{
    constexpr std::uint64_t evenBits = 0x5555555555555555;
    const std::uint64_t leading = high & ~carry;  // a trail at bit 0 starts no run
    const std::uint64_t afterHigh = (leading << 1) | carry;
    const std::uint64_t oddStarts = leading & ~evenBits & ~afterHigh;
    const std::uint64_t sum = oddStarts + leading;
    carry = sum < leading ? 1 : 0;
    // The bits that sum sets just past a cleared run fall, shifted, on no
    // byte after a high one.
    return (evenBits ^ (sum << 1)) & afterHigh;
}

// The pieces of a text for a separator of ASCII bytes only: such a
// separator never holds a byte that leads, so the boundaries of the scan do
// not depend on where separators were found, and the only question is
// whether a byte equal to the separator's first is a trail. Blocks of 64
// bytes are searched at once for those bytes and for the high ones.
template <typename OnPiece>
std::size_t forEachPieceOfAsciiSeparator(std::string_view text, std::string_view separator, OnPiece onPiece)
{
    const char* data = text.data();
    const std::size_t width = separator.size();
    const std::size_t lastStart = text.size() - width;
    std::size_t start = 0;
    std::uint64_t carry = 0;
    for (std::size_t block = 0; block <= lastStart; block += 64) {
        BlockMasks masks;
        if (text.size() - block >= 64) {
            masks = blockMasks(data + block, separator[0]);
        } else {
            char tail[64] = {};
            std::memcpy(tail, data + block, text.size() - block);
            masks = blockMasks(tail, separator[0]);
        }
        std::uint64_t candidates = masks.equal & ~trailBytes(masks.high, carry);
        while (candidates != 0) {
            const std::size_t candidate = block + static_cast<std::size_t>(std::countr_zero(candidates));
            candidates &= candidates - 1;
            if (candidate > lastStart) return start;
            // Below start: inside the separator just found.
            if (candidate < start || !restMatches(data + candidate, separator)) continue;
            onPiece(start, candidate);
            start = candidate + width;
        }
    }
    return start;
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

    if (std::none_of(separator.begin(), separator.end(), isLeadByte)) {
        return forEachPieceOfAsciiSeparator(text, separator, onPiece);
    }

    if (!isLeadByte(separator[0])) {
        // A separator that begins with an ASCII byte but holds a high one:
        // a match takes that byte out of the pairing, so the scan steps
        // from boundary to boundary. A match can only begin at a byte equal
        // to the separator's first, so let memchr find the candidates; a
        // candidate c is one when the bytes of 0x80 or above just before it,
        // back to the last known boundary, are even in number: the byte
        // before that run is ASCII, so the run begins on a boundary and
        // pairs off from there.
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

TextList TextList::notePieces(std::string_view text, std::string_view separator)
{
    TextList list;
    if (text.empty()) return list;
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) outOfMemory(text.size());
    allocateOrDie(separator.size(), [&] { list.separator_.assign(separator); });
    std::size_t lastStart = 0;
    if (!separator.empty()) {
        lastStart =
            forEachPiece(text, separator, [&](std::size_t start, std::size_t end) { list.noteText(start, end); });
    }
    if (lastStart < text.size()) list.noteText(lastStart, text.size());
    list.length_ = list.endOf(static_cast<std::size_t>(list.count_ - 1));
    return list;
}

TextList splitText(std::string_view text, std::string_view separator)
{
    TextList list = TextList::notePieces(text, separator);
    if (list.length_ > 0) {
        // The pieces lie in the text as the list keeps them, separators
        // between: one copy up to the end of the last.
        list.bytes_ = newBuffer(list.length_);
        std::memcpy(list.bytes_.get(), text.data(), list.length_);
        list.capacity_ = list.length_;
    }
    return list;
}

TextList splitText(const SharedText& text, std::string_view separator)
{
    TextList list = TextList::notePieces(text, separator);
    list.bytes_ = text.bytes_;  // shared: capacity_ stays 0, so an append copies first
    return list;
}
