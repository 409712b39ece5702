// toHalfWidth on any text: it never lengthens, leaves ASCII as it is, and
// folding twice changes nothing more than folding once.

#include "fuzz/fuzz_support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const Text text = input.rest();
    const Text folded = toHalfWidth(text);

    FUZZ_CHECK(folded.size() <= text.size());
    FUZZ_CHECK(folded.find('\0') == Text::npos);

    // The ASCII bytes before the first lead byte are copied as they are; for
    // a pure ASCII text that is the whole text.
    std::size_t asciiPrefix = 0;
    while (asciiPrefix < text.size() && !fuzz::isLeadByte(text[asciiPrefix])) ++asciiPrefix;
    FUZZ_CHECK(folded.compare(0, asciiPrefix, text, 0, asciiPrefix) == 0);
    if (asciiPrefix == text.size()) FUZZ_CHECK(folded == text);

    // Walk input and output side by side, one character at a time: an ASCII
    // byte comes out as itself; a two-byte character comes out either as it
    // was or, when its lead byte is A1 or A3 (the rows that hold the
    // full-width forms), as one printable ASCII byte; a lone lead byte at
    // the end is dropped and nothing follows it.
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size();) {
        const char c = text[in];
        if (!fuzz::isLeadByte(c)) {
            FUZZ_CHECK(out < folded.size() && folded[out] == c);
            ++in;
            ++out;
            continue;
        }
        if (in + 1 == text.size()) break;
        FUZZ_CHECK(out < folded.size());
        if (fuzz::isLeadByte(folded[out])) {
            FUZZ_CHECK(folded.compare(out, 2, text, in, 2) == 0);
            out += 2;
        } else {
            const unsigned char lead = static_cast<unsigned char>(c);
            FUZZ_CHECK(lead == 0xA1 || lead == 0xA3);
            FUZZ_CHECK(folded[out] >= 0x20 && folded[out] <= 0x7E);
            // Row A3 is ASCII 0x21..0x7E shifted up by 0x80.
            const unsigned char trail = static_cast<unsigned char>(text[in + 1]);
            if (lead == 0xA3) FUZZ_CHECK(folded[out] + 0x80 == trail);
            out += 1;
        }
        in += 2;
    }
    FUZZ_CHECK(out == folded.size());

    FUZZ_CHECK(toHalfWidth(folded) == folded);
    return 0;
}
