// midText and charCode on any text with any start, count and position,
// including the extremes of the 32-bit range: the cut is the bytes the
// positions name, and charCode agrees with a one-byte midText.
//
// Input: start, count and pos as big-endian 32-bit integers, then the text.

#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::loadCoreOnce();
    fuzz::InputReader input(data, size);
    const std::int32_t start = input.int32();
    const std::int32_t count = input.int32();
    const std::int32_t pos = input.int32();
    const Text text = input.rest();
    const std::int64_t length = textLength(text);
    FUZZ_CHECK(length == static_cast<std::int64_t>(text.size()));

    const Text piece = midText(text, start, count);
    if (start < 1 || start > length || count <= 0) {
        FUZZ_CHECK(piece.empty());
    } else {
        const std::int64_t expected = std::min<std::int64_t>(count, length - start + 1);
        FUZZ_CHECK(static_cast<std::int64_t>(piece.size()) == expected);
        FUZZ_CHECK(text.compare(static_cast<std::size_t>(start - 1), piece.size(), piece) == 0);
    }

    for (const std::int32_t at : {pos, start}) {
        const int code = charCode(text, at);
        FUZZ_CHECK(code >= -128 && code <= 127);
        const Text one = midText(text, at, 1);
        if (one.empty()) {
            FUZZ_CHECK(code == 0);
        } else {
            FUZZ_CHECK(one.size() == 1);
            FUZZ_CHECK(code == static_cast<signed char>(one[0]));
            // A text holds no zero byte, so 0 only ever means "no byte there".
            FUZZ_CHECK(code != 0);
            FUZZ_CHECK((code < 0) == fuzz::isLeadByte(one[0]));
        }
    }
    FUZZ_CHECK(charCode(text) == charCode(text, 1));
    if (!piece.empty()) FUZZ_CHECK(charCode(piece) == charCode(text, start));
    return 0;
}
