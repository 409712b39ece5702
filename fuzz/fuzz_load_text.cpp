// A file's bytes as the batch window takes them: bytesToText of the bytes,
// zero bytes included, then splitText in the text's own buffer. The text is
// the bytes up to the first zero, and the lines are those of the scan
// written out one byte at a time, the same as those of a split that copies
// the text and of a list built by appending them. An append to the shared
// list leaves the text alone.
// The same bytes read as a file is (fileText, splitLines): GBK bytes give
// exactly bytesToText's text; a text in Unicode becomes GBK holding no zero
// byte, no longer than the file but for a marked UTF-8 file's bytes that are
// no UTF-8 (two bytes each, 〓); its lines are the scan's at CR LF when it holds
// one, else at LF; and a copy of the bytes kept meanwhile is left as it was.
//
// Input: one byte whose low two bits give the separator length (0 means CR LF,
// the separator of the program), then that many separator bytes (zero bytes
// dropped), then the file's bytes as they are.

#include "base/file_text.h"
#include "fuzz/fuzz_support.h"

#include <vector>

namespace {

using Pieces = std::vector<std::string_view>;

// The scan byte by byte: at each position a separator matches, or a byte of
// 0x80 or above takes the next byte with it (a lone last one ends the scan),
// or the position moves on by one.
Pieces referenceSplit(std::string_view text, std::string_view separator)
{
    if (text.empty()) return {};
    if (separator.empty()) return {text};
    Pieces pieces;
    std::size_t p = 0;
    std::size_t start = 0;
    while (text.size() - p >= separator.size()) {
        if (text.substr(p, separator.size()) == separator) {
            pieces.push_back(text.substr(start, p - start));
            p += separator.size();
            start = p;
        } else if (fuzz::isLeadByte(text[p])) {
            if (p + 1 == text.size()) break;
            p += 2;
        } else {
            ++p;
        }
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

bool sameLines(const TextList& list, const Pieces& pieces)
{
    if (list.count() != static_cast<int>(pieces.size())) return false;
    for (int i = 1; i <= list.count(); ++i) {
        if (list.at(i) != pieces[static_cast<std::size_t>(i - 1)]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::size_t separatorLength = input.byte() % 4;
    const Text separator = separatorLength == 0 ? Text("\r\n") : input.text(separatorLength);
    const std::size_t used = std::min(size, 1 + separatorLength);
    const std::string_view file(reinterpret_cast<const char*>(data) + used, size - used);

    const Bytes bytes(file);
    FUZZ_CHECK(bytes == file);
    const SharedText text = bytesToText(bytes);
    const std::size_t zero = file.find('\0');
    FUZZ_CHECK(text == file.substr(0, zero));

    const Pieces expected = referenceSplit(text, separator);
    const TextList shared = splitText(text, separator);
    FUZZ_CHECK(sameLines(shared, expected));
    FUZZ_CHECK(sameLines(splitText(std::string_view(text), separator), expected));
    TextList appended;
    for (const std::string_view piece : expected) appended.append(piece);
    FUZZ_CHECK(sameLines(appended, expected));

    TextList longer = shared;
    longer.append("\xb0\xa1"
                  "A");
    Pieces more = expected;
    more.push_back("\xb0\xa1"
                   "A");
    FUZZ_CHECK(sameLines(longer, more));
    FUZZ_CHECK(sameLines(shared, expected));
    FUZZ_CHECK(text == file.substr(0, zero));

    const Bytes kept = bytes;
    const SharedText read = fileText(bytes);
    FUZZ_CHECK(kept == file);
    const std::string_view readView = read;
    FUZZ_CHECK(readView.find('\0') == std::string_view::npos);
    const FileEncoding encoding = fileEncoding(file);
    if (encoding == FileEncoding::gbk) FUZZ_CHECK(readView == std::string_view(text));
    if (encoding == FileEncoding::utf8Marked) FUZZ_CHECK(readView.size() <= 2 * file.size());
    else FUZZ_CHECK(readView.size() <= file.size());
    // Read from its only copy, in place: the same text.
    FUZZ_CHECK(fileText(Bytes(file)) == readView);
    const std::string_view lineEnd = readView.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    FUZZ_CHECK(sameLines(splitLines(read), referenceSplit(read, lineEnd)));
    return 0;
}
