#include "base/file_text.h"

#include "base/allocate.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Eight bytes are read, and four written, as one number.
static_assert(std::endian::native == std::endian::little);

namespace {

// The character of each two-byte code of GB18030, by lead byte and trail
// byte; GBK's codes are among them, with the same characters.
constexpr std::uint16_t characterOfCode[] = {
#include "base/gbk_table.inc"
};
constexpr unsigned firstLead = 0x81;
constexpr unsigned trailsPerLead = 190;
static_assert(std::size(characterOfCode) == (0xFE - firstLead + 1) * trailsPerLead);

unsigned trailByte(unsigned index) { return index < 0x3F ? 0x40 + index : 0x80 + (index - 0x3F); }

// The two-byte code of each character of the Basic Multilingual Plane, lead
// byte high; 0 when GBK has none. Made from the table once, on first use.
const std::uint16_t* codeOfCharacter()
{
    static const std::unique_ptr<std::uint16_t[]> codes = [] {
        std::unique_ptr<std::uint16_t[]> made;
        allocateOrDie(0x10000 * sizeof(std::uint16_t), [&] { made = std::make_unique<std::uint16_t[]>(0x10000); });
        for (unsigned index = 0; index < std::size(characterOfCode); ++index) {
            const std::uint16_t character = characterOfCode[index];
            if (character < 0x80 || made[character] != 0) continue;
            const unsigned lead = firstLead + index / trailsPerLead;
            made[character] = static_cast<std::uint16_t>(lead << 8 | trailByte(index % trailsPerLead));
        }
        return made;
    }();
    return codes.get();
}

constexpr char32_t replacement = 0xFFFD;

// Writes characters as GBK at `out`: one byte for ASCII, two for the
// characters GBK holds, 〓 (A1 FE) for any other. Never more bytes than a
// character took in UTF-8 or UTF-16, except 〓 for a single byte that is no
// UTF-8.
class GbkWriter {
public:
    explicit GbkWriter(char* out) : out_(out), codes_(codeOfCharacter()) {}

    void put(char32_t character)
    {
        if (character < 0x80) {
            *out_++ = static_cast<char>(character);
            return;
        }
        const std::uint16_t code = character < 0x10000 ? codes_[character] : 0;
        if (code == 0) {
            *out_++ = '\xA1';
            *out_++ = '\xFE';
            return;
        }
        *out_++ = static_cast<char>(code >> 8);
        *out_++ = static_cast<char>(code & 0xFF);
    }
    char* at() const { return out_; }
    void putBytes8(std::uint64_t bytes)
    {
        std::memcpy(out_, &bytes, 8);
        out_ += 8;
    }
    void putBytes4(std::uint32_t bytes)
    {
        std::memcpy(out_, &bytes, 4);
        out_ += 4;
    }

private:
    char* out_;
    const std::uint16_t* codes_;
};

std::uint64_t load8(const unsigned char* at)
{
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

constexpr std::uint64_t highBits = 0x8080808080808080ULL;

// The length of the UTF-8 sequence at `at` (1 to 4) when it is one, else 0:
// no overlong form, no surrogate, nothing past U+10FFFF, not cut off by the
// end. *character gets what it encodes.
std::size_t utf8Sequence(const unsigned char* at, const unsigned char* end, char32_t* character)
{
    const unsigned lead = at[0];
    if (lead < 0x80) {
        *character = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    unsigned low = 0x80;  // bounds of the second byte
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= end) return 0;
        const unsigned byte = at[i];
        if (i == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF)) return 0;
        value = value << 6 | (byte & 0x3F);
    }
    *character = value;
    return length;
}

// The bytes a decoder replaces with one U+FFFD where no sequence starts at
// `at`: the longest start of a sequence that is valid as far as it goes, or
// one byte.
std::size_t invalidLength(const unsigned char* at, const unsigned char* end)
{
    const unsigned lead = at[0];
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    std::size_t taken = 1;
    while (taken < length && at + taken < end) {
        const unsigned byte = at[taken];
        if (taken == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF)) break;
        ++taken;
    }
    return taken;
}

// Whether the bytes are UTF-8 through and through, and whether any of them
// is of 0x80 or above.
struct Utf8Check {
    bool valid = true;
    bool high = false;
};

Utf8Check checkUtf8(const unsigned char* at, const unsigned char* end)
{
    Utf8Check check;
    while (at < end) {
        // Runs of ASCII eight bytes at a time.
        while (end - at >= 8 && (load8(at) & highBits) == 0) at += 8;
        if (at == end) break;
        if (*at < 0x80) {
            ++at;
            continue;
        }
        check.high = true;
        char32_t character;
        const std::size_t length = utf8Sequence(at, end, &character);
        if (length == 0) {
            check.valid = false;
            return check;
        }
        at += length;
    }
    return check;
}

// UTF-8 to GBK, invalid bytes as U+FFFD. In place when out is in, or
// behind it by at least as many bytes as the invalid ones among the input.
char* convertUtf8(const unsigned char* at, const unsigned char* end, GbkWriter out)
{
    while (at < end) {
        while (end - at >= 8) {
            const std::uint64_t bytes = load8(at);
            if ((bytes & highBits) != 0) break;
            out.putBytes8(bytes);
            at += 8;
        }
        if (at == end) break;
        char32_t character;
        std::size_t length = utf8Sequence(at, end, &character);
        if (length == 0) {
            character = replacement;
            length = invalidLength(at, end);
        }
        out.put(character);
        at += length;
    }
    return out.at();
}

// The input's bytes outside the out-of-place writer's worst case: one 〓
// (two bytes) for each byte that is no UTF-8.
std::size_t utf8WorstCase(std::size_t size) { return 2 * size; }

template <bool bigEndian>
unsigned unitAt(const unsigned char* at)
{
    return bigEndian ? (unsigned(at[0]) << 8 | at[1]) : (unsigned(at[1]) << 8 | at[0]);
}

// UTF-16 to GBK, up to the first zero code unit; a lone surrogate, and a
// last byte that is half a code unit, as U+FFFD. Never writes more bytes
// than it has read, so it converts in place.
template <bool bigEndian>
char* convertUtf16(const unsigned char* at, const unsigned char* end, GbkWriter out)
{
    // Four code units at a time while they are ASCII and none is zero: the
    // high byte of each is 0, the low one 1 to 0x7F.
    constexpr std::uint64_t highBytes = bigEndian ? 0x00FF00FF00FF00FFULL : 0xFF00FF00FF00FF00ULL;
    constexpr std::uint64_t lowHigh = bigEndian ? 0x8000800080008000ULL : 0x0080008000800080ULL;
    constexpr std::uint64_t lowOnes = bigEndian ? 0x0100010001000100ULL : 0x0001000100010001ULL;
    while (true) {
#if defined(__SSE2__)
        // Eight code units at a time where the processor has SSE2 (always
        // on x86-64): the same test, then the low bytes packed.
        while (end - at >= 16) {
            __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            if (bigEndian) units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
            const __m128i zero = _mm_setzero_si128();
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
            const __m128i zeroUnit = _mm_cmpeq_epi16(units, zero);
            if (_mm_movemask_epi8(_mm_andnot_si128(zeroUnit, ascii)) != 0xFFFF) break;
            std::uint64_t packed;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(&packed), _mm_packus_epi16(units, units));
            out.putBytes8(packed);
            at += 16;
        }
#endif
        while (end - at >= 8) {
            const std::uint64_t units = load8(at);
            // No high byte set, no low byte of 0x80 or above, and no low
            // byte of zero (a zero byte's 0x80 shows after subtracting 1).
            if ((units & (highBytes | lowHigh)) != 0 || ((units - lowOnes) & lowHigh) != 0) break;
            const unsigned shift = bigEndian ? 8 : 0;
            const std::uint32_t packed = static_cast<std::uint32_t>(((units >> shift) & 0xFF) |
                                                                    ((units >> (shift + 16 - 8)) & 0xFF00) |
                                                                    ((units >> (shift + 32 - 16)) & 0xFF0000) |
                                                                    ((units >> (shift + 48 - 24)) & 0xFF000000));
            out.putBytes4(packed);
            at += 8;
        }
        if (end - at < 2) break;
        const unsigned unit = unitAt<bigEndian>(at);
        if (unit == 0) return out.at();
        at += 2;
        char32_t character = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && end - at >= 2) {
            const unsigned next = unitAt<bigEndian>(at);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                character = 0x10000 + ((unit - 0xD800) << 10 | (next - 0xDC00));
                at += 2;
            }
        }
        // A lone surrogate has no GBK code either: it becomes 〓 as U+FFFD
        // does.
        out.put(character);
    }
    if (at < end) out.put(replacement);
    return out.at();
}

enum class Reading { gbk, utf8, utf16le, utf16be };

struct Decision {
    Reading reading;
    std::size_t mark;  // bytes of the mark, dropped
    bool valid;        // for UTF-8: every byte is UTF-8
};

Decision decide(std::string_view bytes, std::size_t beforeZero)
{
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    if (starts("\xEF\xBB\xBF")) return {Reading::utf8, 3, checkUtf8(at + 3, at + beforeZero).valid};
    if (starts("\xFF\xFE")) return {Reading::utf16le, 2, true};
    if (starts("\xFE\xFF")) return {Reading::utf16be, 2, true};
    const Utf8Check check = checkUtf8(at, at + beforeZero);
    if (check.valid && check.high) return {Reading::utf8, 0, true};
    return {Reading::gbk, 0, false};
}

// Converts `size` bytes at `in` in the reading, writing at `out`, and
// returns the end of what it wrote.
char* convert(Reading reading, const unsigned char* in, std::size_t size, char* out)
{
    switch (reading) {
    case Reading::utf16le: return convertUtf16<false>(in, in + size, GbkWriter(out));
    case Reading::utf16be: return convertUtf16<true>(in, in + size, GbkWriter(out));
    case Reading::utf8:
    case Reading::gbk: break;
    }
    return convertUtf8(in, in + size, GbkWriter(out));
}

}  // namespace

FileEncoding fileEncoding(std::string_view bytes)
{
    const std::size_t zero = bytes.find('\0');
    const Decision decision = decide(bytes, zero == std::string_view::npos ? bytes.size() : zero);
    switch (decision.reading) {
    case Reading::gbk: return FileEncoding::gbk;
    case Reading::utf8: return decision.mark == 0 ? FileEncoding::utf8 : FileEncoding::utf8Marked;
    case Reading::utf16le: return FileEncoding::utf16le;
    case Reading::utf16be: break;
    }
    return FileEncoding::utf16be;
}

SharedText fileText(Bytes bytes)
{
    const Decision decision = decide(bytes, bytes.beforeZero_);
    if (decision.reading == Reading::gbk) return bytesToText(std::move(bytes));

    // UTF-8 ends at its first zero byte; UTF-16 at its first zero code
    // unit, which its converter finds.
    const std::size_t end = decision.reading == Reading::utf8 ? bytes.beforeZero_ : bytes.size_;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data()) + decision.mark;
    const std::size_t size = end - decision.mark;
    // In place where no byte could be written before it has been read: UTF-16
    // always, UTF-8 when every byte is UTF-8 (a byte that is not becomes two).
    const bool inPlace = bytes.bytes_.use_count() == 1 && decision.valid;
    SharedText text;
    if (inPlace) {
        char* const out = bytes.bytes_.get();
        text.size_ = static_cast<std::size_t>(convert(decision.reading, in, size, out) - out);
        text.bytes_ = std::move(bytes.bytes_);
    } else {
        const std::size_t room = decision.reading == Reading::utf8 ? utf8WorstCase(size) : size;
        const std::shared_ptr<char[]> converted = newBuffer(room == 0 ? 1 : room);
        const std::size_t length =
            static_cast<std::size_t>(convert(decision.reading, in, size, converted.get()) - converted.get());
        // Cut to size, so the worst case's room is freed.
        text.bytes_ = newBuffer(length == 0 ? 1 : length);
        std::memcpy(text.bytes_.get(), converted.get(), length);
        text.size_ = length;
    }
    if (text.size_ == 0) return SharedText{};
    return text;
}

Text utf8ToGbk(std::string_view utf8)
{
    utf8 = utf8.substr(0, utf8.find('\0'));
    Text gbk;
    allocateOrDie(utf8WorstCase(utf8.size()), [&] { gbk.resize(utf8WorstCase(utf8.size())); });
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    gbk.resize(static_cast<std::size_t>(convertUtf8(in, in + utf8.size(), GbkWriter(gbk.data())) - gbk.data()));
    return gbk;
}

Text utf16ToGbk(std::u16string_view utf16)
{
    // As little-endian bytes, the converter's own input.
    std::string bytes;
    allocateOrDie(utf16.size() * 2, [&] { bytes.resize(utf16.size() * 2); });
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* const out = bytes.data();
    bytes.resize(static_cast<std::size_t>(convertUtf16<false>(in, in + bytes.size(), GbkWriter(out)) - out));
    return bytes;
}

TextList splitLines(const SharedText& text)
{
    const std::string_view view = text;
    return splitText(text, view.find("\r\n") != std::string_view::npos ? "\r\n" : "\n");
}
