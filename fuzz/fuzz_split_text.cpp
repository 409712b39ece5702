// splitText on any text and separator. The pieces and the separators between
// them tile the text: joined with the separator they give the text back, less
// one separator when the text ends with a matched one. And no separator was
// missed: none starts at a character boundary inside a piece.
//
// Input: one byte whose low two bits give the separator length (0 means CR LF,
// the separator of the program), then that many separator bytes, then the
// text. Zero bytes are dropped, so the separator may come out empty.

#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <string_view>

namespace {

bool separatorAt(const Text& text, std::size_t position, const Text& separator)
{
    return position + separator.size() <= text.size() && text.compare(position, separator.size(), separator) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::size_t separatorLength = input.byte() % 4;
    const Text separator = separatorLength == 0 ? Text("\r\n") : input.text(separatorLength);
    const Text text = input.rest();

    const TextList pieces = splitText(text, separator);

    if (text.empty()) {
        FUZZ_CHECK(pieces.count() == 0);
        return 0;
    }
    FUZZ_CHECK(pieces.count() >= 1);
    if (separator.empty()) {
        FUZZ_CHECK(pieces.count() == 1 && pieces.at(1) == text);
        return 0;
    }

    std::size_t offset = 0;
    for (int i = 1; i <= pieces.count(); ++i) {
        const std::string_view piece = pieces.at(i);
        FUZZ_CHECK(std::string_view(text).substr(offset, piece.size()) == piece);

        // The scan visits the piece character by character from its start,
        // as splitText does: a lead byte takes its trail byte with it, and a
        // lone lead byte at the very end stops the scan. At no visited
        // position may the separator begin.
        // A piece also ends on a character boundary: the separator after it
        // was found, so the scan landed on its first byte.
        const std::size_t end = offset + piece.size();
        std::size_t position = offset;
        bool stoppedAtLoneLead = false;
        while (position < end) {
            FUZZ_CHECK(!separatorAt(text, position, separator));
            if (fuzz::isLeadByte(text[position]) && position + 1 == text.size()) {
                stoppedAtLoneLead = true;
                break;
            }
            position += fuzz::isLeadByte(text[position]) ? 2 : 1;
        }
        FUZZ_CHECK(position == end || stoppedAtLoneLead);
        offset = end;

        if (i < pieces.count()) {
            FUZZ_CHECK(separatorAt(text, offset, separator));
            offset += separator.size();
        }
    }
    // The last piece reaches the end, or one final separator does and adds no
    // empty piece after it. So a last piece that reaches the end is never
    // empty: an empty one there could only stand after a final separator.
    if (offset != text.size()) {
        FUZZ_CHECK(separatorAt(text, offset, separator) && offset + separator.size() == text.size());
    } else {
        FUZZ_CHECK(!pieces.at(pieces.count()).empty());
    }

    // The same, said as a whole: joined with the separator, the pieces give
    // the text back, less its final separator.
    Text joined;
    for (int i = 1; i <= pieces.count(); ++i) {
        if (i > 1) joined += separator;
        joined += pieces.at(i);
    }
    FUZZ_CHECK(joined == text || joined + separator == text);
    return 0;
}
