// What the encoder writes must decode to what was meant. zxing-cpp's Code 128
// reader checks every pattern and the check symbol, so a wrong table row or a
// wrong check value fails here.
#include "symbology/encoder.h"
#include "tests/support/zxing_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The modules as a grey image: a quiet zone of ten modules on each side, each
// module two pixels wide, a few rows high.
std::string decode(const ModuleString& modules)
{
    constexpr int quietZone = 10;
    constexpr int pixelsPerModule = 2;
    constexpr int height = 8;
    const int width = static_cast<int>(modules.size() + 2 * quietZone) * pixelsPerModule;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0xFF);
    for (int y = 0; y < height; ++y) {
        for (std::size_t m = 0; m < modules.size(); ++m) {
            if (modules[m] != 'b') continue;
            for (int x = 0; x < pixelsPerModule; ++x) {
                pixels[static_cast<std::size_t>(y) * width + (quietZone + m) * pixelsPerModule + x] = 0;
            }
        }
    }
    zxing_options::Options options = zxing_options::code128();
    options.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode({pixels.data(), width, height, ZXing::ImageFormat::Lum}, options);
    if (!result.isValid()) return "<no barcode>";
    return result.text();
}

struct RoundTripCase {
    std::string text;
    CodeSet codeSet;
};

TEST(EncodeModulesRoundTrip, DecodesToTheText)
{
    std::string everyCharacterOfSetA;
    for (char c = ' '; c <= '_'; ++c) everyCharacterOfSetA += c;
    std::string everyCharacterOfSetB;
    for (char c = ' '; c <= '~'; ++c) everyCharacterOfSetB += c;
    std::string everyPairOfSetC;
    for (int n = 0; n <= 99; ++n)
        everyPairOfSetC += std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};

    const RoundTripCase cases[] = {
        {"AB", codeSetB},
        {"1234", codeSetC},
        {"B", codeSetA},
        {"HELLO-2024 +$%./", codeSetA},
        {"Hello, World! {code128}", codeSetB},
        {"000000", codeSetC},
        {everyCharacterOfSetA, codeSetA},
        {everyCharacterOfSetB, codeSetB},
        {everyPairOfSetC, codeSetC},
    };
    for (const RoundTripCase& c : cases) {
        EXPECT_EQ(decode(encodeModules(c.text, c.codeSet)), c.text) << "set " << c.codeSet;
    }
}

}  // namespace
