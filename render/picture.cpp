#include "render/picture.h"

#include "base/allocate.h"
#include "base/fatal_error.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

int atLeastOne(int value) { return std::max(value, 1); }

// Calls bar(left, right) for each run of bar modules, in device pixels of
// the picture, left to right.
template <typename Bar>
void forEachBar(const BarcodePicture& picture, Bar&& bar)
{
    const long long moduleWidth = atLeastOne(picture.moduleWidth);
    const long long count = static_cast<long long>(picture.modules.size());
    for (long long j = 0; j < count;) {
        if (picture.modules[static_cast<std::size_t>(j)] != 'b') {
            ++j;
            continue;
        }
        long long end = j;
        while (end < count && picture.modules[static_cast<std::size_t>(end)] == 'b') ++end;
        bar((quietZoneModules + j) * moduleWidth, (quietZoneModules + end) * moduleWidth);
        j = end;
    }
}

// One row of the picture, a byte a pixel: true where it is black.
std::vector<bool> darkColumns(const BarcodePicture& picture)
{
    std::vector<bool> dark(static_cast<std::size_t>(picture.width()), false);
    forEachBar(picture,
               [&](long long left, long long right) { std::fill(dark.begin() + left, dark.begin() + right, true); });
    return dark;
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A PNG chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::string& out, std::string_view type, std::string_view data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type);
    out.append(data);
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    appendBigEndian(out, static_cast<std::uint32_t>(
                             crc32(crc32(0, nullptr, 0), crcFrom, static_cast<uInt>(type.size() + data.size()))));
}

// A deflate stream kept for the thread's next picture: one made afresh for
// each asks for and clears a quarter of a megabyte, which in an export of
// thousands of lines cost more than the rest of a file.
class Deflater {
public:
    Deflater()
    {
        if (deflateInit(&stream_, Z_BEST_COMPRESSION) != Z_OK) outOfMemory(sizeof stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() { deflateEnd(&stream_); }

    // The zlib stream of `raw`, as a PNG's IDAT holds it.
    std::string pack(std::string_view raw)
    {
        deflateReset(&stream_);
        const uLong bound = deflateBound(&stream_, static_cast<uLong>(raw.size()));
        std::string packed;
        allocateOrDie(bound, [&] { packed.assign(bound, '\0'); });
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        stream_.avail_in = static_cast<uInt>(raw.size());
        stream_.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream_.avail_out = static_cast<uInt>(bound);
        // deflateBound leaves room for any input: one call finishes.
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) outOfMemory(bound);
        packed.resize(stream_.total_out);
        return packed;
    }

private:
    z_stream stream_{};
};

}  // namespace

int BarcodePicture::width() const
{
    return (static_cast<int>(modules.size()) + 2 * quietZoneModules) * atLeastOne(moduleWidth);
}

int BarcodePicture::pixelHeight() const { return atLeastOne(height); }

std::string pngBytes(const BarcodePicture& picture)
{
    const std::size_t width = static_cast<std::size_t>(picture.width());
    const std::size_t height = static_cast<std::size_t>(picture.pixelHeight());
    const std::size_t rowBytes = (width + 7) / 8;

    // The rows as the format filters them: the first one as it is (filter
    // 0), every other one as its difference from the row above (filter 2,
    // "up"), which is all zeros since every row is the same; deflate makes
    // almost nothing of those.
    std::string rows;
    allocateOrDie((rowBytes + 1) * height, [&] { rows.assign((rowBytes + 1) * height, '\0'); });
    // One bit a pixel, the leftmost in the high bit; 1 is white. The bits
    // past the right edge are white too.
    std::fill_n(rows.begin() + 1, rowBytes, static_cast<char>(0xFF));
    const std::vector<bool> dark = darkColumns(picture);
    for (std::size_t x = 0; x < width; ++x) {
        if (dark[x]) rows[1 + x / 8] = static_cast<char>(rows[1 + x / 8] & ~(0x80 >> (x % 8)));
    }
    for (std::size_t y = 1; y < height; ++y) rows[y * (rowBytes + 1)] = 2;

    thread_local Deflater deflater;
    const std::string packed = deflater.pack(rows);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string_view("\x01\x00\x00\x00\x00", 5);  // 1 bit, greyscale, deflate, filters, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

std::string svgText(const BarcodePicture& picture)
{
    const std::string width = std::to_string(picture.width());
    const std::string height = std::to_string(picture.pixelHeight());
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\" shape-rendering=\"crispEdges\">\n"
                      "<rect x=\"0\" y=\"0\" width=\"" +
                      width + "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
    forEachBar(picture, [&](long long left, long long right) {
        svg += "<rect x=\"" + std::to_string(left) + "\" y=\"0\" width=\"" + std::to_string(right - left) +
               "\" height=\"" + height + "\" fill=\"#000000\"/>\n";
    });
    svg += "</svg>\n";
    return svg;
}

std::string dibBytes(const BarcodePicture& picture)
{
    const std::size_t width = static_cast<std::size_t>(picture.width());
    const std::size_t height = static_cast<std::size_t>(picture.pixelHeight());
    const std::size_t stride = (width * 3 + 3) / 4 * 4;

    std::string dib;
    appendLittleEndian(dib, 40, 4);  // biSize
    appendLittleEndian(dib, static_cast<std::uint32_t>(width), 4);
    appendLittleEndian(dib, static_cast<std::uint32_t>(height), 4);  // positive: bottom-up
    appendLittleEndian(dib, 1, 2);                                   // biPlanes
    appendLittleEndian(dib, 24, 2);                                  // biBitCount
    appendLittleEndian(dib, 0, 4);                                   // BI_RGB
    appendLittleEndian(dib, static_cast<std::uint32_t>(stride * height), 4);
    // 96 pixels an inch, 3,780 a metre; the clipboard's readers use it
    // only to size a pasted picture in print.
    appendLittleEndian(dib, 3780, 4);
    appendLittleEndian(dib, 3780, 4);
    appendLittleEndian(dib, 0, 4);  // biClrUsed
    appendLittleEndian(dib, 0, 4);  // biClrImportant

    std::string row(stride, '\0');
    const std::vector<bool> dark = darkColumns(picture);
    for (std::size_t x = 0; x < width; ++x) {
        if (!dark[x]) std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(3 * x), 3, static_cast<char>(0xFF));
    }
    allocateOrDie(dib.size() + stride * height, [&] { dib.reserve(dib.size() + stride * height); });
    for (std::size_t y = 0; y < height; ++y) dib += row;
    return dib;
}
