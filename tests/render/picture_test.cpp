// The barcode pictures read back by programs of their own: the PNG decoded
// by ImageMagick, the SVG rasterised by rsvg-convert, the clipboard's
// bitmap (with a BMP file's header put before it) decoded by ImageMagick.
// Every picture must hold the encoder's modules at the module width over
// its whole height, with ten light modules on each side, and zbarimg and
// ZXingReader must read the text back from it.
#include "render/picture.h"

#include "tests/support/loaded_symbol_table.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command, its standard output captured.
ProgramRun run(const std::string& command)
{
    ProgramRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A BMP file of a packed DIB: the 14-byte file header, then the DIB, whose
// pixels follow its 40-byte header.
std::string bmpFile(const std::string& dib)
{
    std::string file = "BM";
    const auto put = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(static_cast<std::uint32_t>(14 + dib.size()));
    put(0);
    put(14 + 40);
    return file + dib;
}

// An image as ImageMagick reads it: its size and its pixels, a grey byte
// each, row by row.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::string pixels;

    bool dark(int x, int y) const
    {
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 128;
    }
};

std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Reads a PGM file as ImageMagick writes it: "P5", width, height, 255, one
// white space, then a byte a pixel.
GreyImage readPgm(const std::string& path)
{
    const std::string bytes = readText(path);
    GreyImage image;
    int maximum = 0;
    int headerLength = 0;
    if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &image.width, &image.height, &maximum, &headerLength) != 3) {
        return {};
    }
    image.pixels = bytes.substr(static_cast<std::size_t>(headerLength) + 1);
    return image;
}

struct PictureCase {
    const char* text;  // set A
    int moduleWidth;
    int height;
    const char* comment;
};

const PictureCase pictureCases[] = {
    {"7", 6, 112, "one character, as the batch window draws it at 100 %"},
    {"QUOBIX7-01", 3, 80, "ten characters, the main window at 100 %"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", 1, 112, "33 characters, the longest line of the batch window"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", 2, 224, "the same at 200 %"},
};
constexpr std::size_t caseCount = std::size(pictureCases);

// The three forms of a picture as files: the PNG, the SVG as rsvg-convert
// rasterises it, and the clipboard's bitmap as a BMP file.
const char* const forms[] = {".png", ".svg.png", ".bmp"};
constexpr std::size_t formCount = std::size(forms);

// What the other programs made of one case's files.
struct ReadBack {
    bool rasterised = false;  // rsvg-convert read the SVG
    GreyImage stacked;        // the three forms, one above the other
    std::vector<std::string> zbar;
    std::vector<std::string> zxing;
};

// Every case's files are written and read back once, each decoder run over
// all of them together: a program's start costs more than its work here.
class Pictures : public ::testing::TestWithParam<std::size_t> {
protected:
    static void SetUpTestSuite()
    {
        test_support::LoadedSymbolTable table;
        std::string pattern = (std::filesystem::temp_directory_path() / "quobix-pictures-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;

        // The programs of each stage run side by side, each over all cases
        // or one a case: their start costs more than their work here.
        std::string rasterise;
        std::string stack;
        std::string allFiles;
        for (std::size_t i = 0; i < caseCount; ++i) {
            const PictureCase& c = pictureCases[i];
            const BarcodePicture picture{encodeModules(c.text, codeSetA), c.moduleWidth, c.height};
            const std::string base = directory_ + "/" + std::to_string(i);
            writeFile(base + ".png", pngBytes(picture));
            writeFile(base + ".svg", svgText(picture));
            writeFile(base + ".bmp", bmpFile(dibBytes(picture)));
            rasterise += "rsvg-convert '" + base + ".svg' -o '" + base + ".svg.png' & ";
            // The three forms of a case one above the other, as one image.
            stack += "convert";
            for (const char* form : forms) {
                stack += " '" + base + form + "'";
                allFiles += " '" + base + form + "'";
            }
            stack += " -append -depth 8 '" + base + ".pgm' & ";
        }
        run(rasterise + "wait");
        run(stack + "wait");
        readBack_.assign(caseCount, {});
        for (std::size_t i = 0; i < caseCount; ++i) {
            const std::string base = directory_ + "/" + std::to_string(i);
            readBack_[i].rasterised = std::filesystem::exists(base + ".svg.png");
            readBack_[i].stacked = readPgm(base + ".pgm");
        }

        // zbarimg prints each symbol's text on a line of its own, file by
        // file; ZXingReader -1 prints a line 'path format "text"' a file.
        run("zbarimg --nodbus -q --raw -Sdisable -Scode128.enable" + allFiles + " >'" + directory_ +
            "/zbar.txt' 2>/dev/null & ZXingReader -format Code128 -1" + allFiles + " >'" + directory_ +
            "/zxing.txt' & wait");
        const std::string zbar = readText(directory_ + "/zbar.txt");
        const std::string zxing = readText(directory_ + "/zxing.txt");
        std::size_t zbarAt = 0;
        for (std::size_t i = 0; i < caseCount; ++i) {
            for (const char* form : forms) {
                const std::size_t end = std::min(zbar.find('\n', zbarAt), zbar.size());
                readBack_[i].zbar.push_back(zbar.substr(zbarAt, end - zbarAt));
                zbarAt = std::min(end + 1, zbar.size());

                const std::string path = directory_ + "/" + std::to_string(i) + form + " ";
                const std::size_t line = zxing.find(path);
                if (line == std::string::npos) {
                    readBack_[i].zxing.push_back("(nothing)");
                    continue;
                }
                const std::size_t from = line + path.size();
                readBack_[i].zxing.push_back(zxing.substr(from, zxing.find('\n', from) - from));
            }
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory_); }

    static std::string directory_;
    static std::vector<ReadBack> readBack_;
};

std::string Pictures::directory_;
std::vector<ReadBack> Pictures::readBack_;

// Each row of each form, column by column: the quiet zones light, module j
// over the columns (10 + j) * w .. (11 + j) * w dark exactly when it is a
// bar.
TEST_P(Pictures, HoldTheModulesAtTheModuleWidthOverTheWholeHeight)
{
    const PictureCase& c = pictureCases[GetParam()];
    const ReadBack& back = readBack_[GetParam()];
    ASSERT_TRUE(back.rasterised) << "rsvg-convert could not read the SVG";
    test_support::LoadedSymbolTable table;
    const ModuleString modules = encodeModules(c.text, codeSetA);
    const int w = c.moduleWidth;
    const int count = static_cast<int>(modules.size());
    const GreyImage& image = back.stacked;
    ASSERT_EQ(image.width, (count + 20) * w) << c.comment;
    ASSERT_EQ(image.height, static_cast<int>(formCount) * c.height) << "each form " << c.height << " high";
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int module = x / w - 10;
            const bool bar = module >= 0 && module < count && modules[static_cast<std::size_t>(module)] == 'b';
            if (image.dark(x, y) != bar) {
                ADD_FAILURE() << forms[y / c.height] << ": pixel (" << x << ", " << y % c.height << ") is "
                              << (image.dark(x, y) ? "dark" : "light") << ", module " << module << " - " << c.comment;
                return;
            }
        }
    }
}

TEST_P(Pictures, DecodeToTheText)
{
    const PictureCase& c = pictureCases[GetParam()];
    const ReadBack& back = readBack_[GetParam()];
    for (std::size_t form = 0; form < formCount; ++form) {
        EXPECT_EQ(back.zbar[form], c.text) << "zbarimg, " << forms[form] << ": " << c.comment;
        EXPECT_EQ(back.zxing[form], std::string("Code128 \"") + c.text + "\"")
            << "ZXingReader, " << forms[form] << ": " << c.comment;
    }
}

// A bar of several modules is one rectangle: a Code 128 symbol of k data
// symbols has three bars in each symbol and four in the stop, 3k + 10.
TEST_P(Pictures, SvgHasOneRectanglePerBarOnAWhiteBackground)
{
    const PictureCase& c = pictureCases[GetParam()];
    test_support::LoadedSymbolTable table;
    const BarcodePicture picture{encodeModules(c.text, codeSetA), c.moduleWidth, c.height};
    const std::string svg = svgText(picture);
    std::size_t rectangles = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++rectangles;
    const std::size_t dataSymbols = std::char_traits<char>::length(c.text);
    EXPECT_EQ(rectangles, 1 + 3 * dataSymbols + 10) << c.comment;
    const std::string size =
        "width=\"" + std::to_string(picture.width()) + "\" height=\"" + std::to_string(c.height) + "\"";
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" " + size + " fill=\"#ffffff\"/>"), std::string::npos)
        << "the white background, the size of the picture: " << svg.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(SetA, Pictures, ::testing::Range<std::size_t>(0, caseCount));

}  // namespace
