// The layout on monitors of 100 % to 200 %: edges and fonts times DPI / 96,
// edges rounded down as the drawing routine places the canvas, fonts to the
// nearest pixel.
#include "win32/dpi_scale.h"

#include <gtest/gtest.h>

namespace {

struct DpiCase {
    int dpi;
    double ratio;
    DeviceRect client;  // the main window's client area, 364 x 211
    DeviceRect canvas;  // its canvas at (16, 40), 328 x 80
    int guiFont;        // the default GUI font, -11 at 96 DPI
    int labelFont;      // a label's character height of 24
};

const DpiCase dpiCases[] = {
    {96, 1.0, {0, 0, 364, 211}, {16, 40, 344, 120}, -11, 24},
    {120, 1.25, {0, 0, 455, 263}, {20, 50, 430, 150}, -14, 30},
    {144, 1.5, {0, 0, 546, 316}, {24, 60, 516, 180}, -17, 36},
    {168, 1.75, {0, 0, 637, 369}, {28, 70, 602, 210}, -19, 42},
    {192, 2.0, {0, 0, 728, 422}, {32, 80, 688, 240}, -22, 48},
};

TEST(DpiScale, ScalesByTheRealRatio)
{
    for (const DpiCase& c : dpiCases) {
        EXPECT_EQ(ratioForDpi(c.dpi), c.ratio) << c.dpi;
        EXPECT_EQ(scaledRect(0, 0, 364, 211, c.dpi), c.client) << c.dpi;
        EXPECT_EQ(scaledRect(16, 40, 328, 80, c.dpi), c.canvas) << c.dpi;
        EXPECT_EQ(scaledFontHeight(-11, c.dpi), c.guiFont) << c.dpi;
        EXPECT_EQ(scaledFontHeight(24, c.dpi), c.labelFont) << c.dpi;
    }
}

TEST(DpiScale, EdgesKeepAdjacentRectanglesAdjacent)
{
    // One-pixel columns side by side at 150 %: each edge rounded down, so
    // they come out 1 and 2 device pixels wide, and touch.
    struct Case {
        int x;
        int dpi;
        DeviceRect place;
    };
    const Case cases[] = {
        {1, 144, {1, 0, 3, 1}}, {2, 144, {3, 0, 4, 1}}, {3, 144, {4, 0, 6, 1}},
        {1, 120, {1, 0, 2, 1}}, {3, 120, {3, 0, 5, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(scaledRect(c.x, 0, 1, 1, c.dpi), c.place) << c.x << " at " << c.dpi;
    for (int dpi : {96, 120, 144, 168, 192}) {
        for (int x = 0; x < 50; ++x) {
            EXPECT_EQ(scaledRect(x, 0, 7, 7, dpi).right, scaledRect(x + 7, 0, 5, 5, dpi).left) << x << " at " << dpi;
        }
    }
}

TEST(DpiScale, OddDpisAndLimits)
{
    // A DPI the system does not give counts as 96.
    EXPECT_EQ(ratioForDpi(0), 1.0);
    EXPECT_EQ(scaledRect(16, 40, 328, 80, -5), (DeviceRect{16, 40, 344, 120}));
    EXPECT_EQ(scaledFontHeight(-11, 0), -11);
    // A font never shrinks to nothing, nor grows past int.
    EXPECT_EQ(scaledFontHeight(-1, 24), -1);
    EXPECT_EQ(scaledFontHeight(0, 144), 0);
    EXPECT_EQ(scaledFontHeight(0x7fffffff, 192), 0x7fffffff);
    EXPECT_EQ(scaledFontHeight(-0x7fffffff - 1, 192), -0x7fffffff);
    // 110 DPI: 364 * 110 / 96 = 417.08..., rounded down.
    EXPECT_EQ(scaledRect(0, 0, 364, 211, 110), (DeviceRect{0, 0, 417, 241}));
}

}  // namespace
