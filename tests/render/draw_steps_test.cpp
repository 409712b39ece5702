// The steps of the drawing routine without Qt: lengths in device pixels,
// folding and checking, and drawBarcode and drawBarcodeWithQuietZone on a
// canvas that shows its pixels at another density (a recording surface of
// device pixels behind a canvas of its own pixels), as a canvas of any
// toolkit can offer them.
#include "render/draw_barcode.h"
#include "render/quiet_zone.h"

#include "render/messages.h"
#include "tests/support/loaded_symbol_table.h"
#include "tests/support/recording_surface.h"
#include "tests/support/scaled_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using test_support::RecordingSurface;
using test_support::ScaledCanvas;
using test_support::SurfaceCall;

struct DeviceCase {
    long long logical;
    double ratio;
    int device;
};

const DeviceCase deviceCases[] = {
    {328, 1.25, 410},
    {364, 1.75, 637},
    {16, 1.75, 28},
    {211, 1.25, 263},
    {211, 1.5, 316},
    {100, 1.15, 115},
    {7, 1, 7},
    {-3, 1.5, -5},
    {5, 0, 5},
    {5, -2, 5},
    {5, std::nan(""), 5},
    {std::numeric_limits<int>::max(), 2, std::numeric_limits<int>::max()},
    {std::numeric_limits<long long>::min(), 1, std::numeric_limits<int>::min()},
};

TEST(ToDevicePixels, RoundsDownAsTheWindowIsSized)
{
    for (const DeviceCase& c : deviceCases) {
        EXPECT_EQ(toDevicePixels(c.logical, c.ratio), c.device) << c.logical << " at " << c.ratio;
    }
}

struct CheckCase {
    const char* text;
    CodeSet codeSet;
    const char* folded;
    const char* refusal;  // nullptr: accepted
};

const CheckCase checkCases[] = {
    {"AB", codeSetA, "AB", nullptr},
    {"\xA3\xC1\xA3\xC2", codeSetA, "AB", nullptr},  // full-width AB
    {"", codeSetA, "", nullptr},
    {"Ab", codeSetA, "Ab", messages::outsideSetA},
    {"A\tB", codeSetA, "A\tB", messages::outsideSetA},
    {"Ab", codeSetB, "Ab", nullptr},
    {"A\tB", codeSetB, "A\tB", messages::outsideSetB},
    {"A\xD6\xD0", codeSetB, "A\xD6\xD0", messages::noChinese},
    {"1234", codeSetC, "1234", nullptr},
    {"123", codeSetC, "123", messages::setCEvenLength},
    {"12A4", codeSetC, "12A4", messages::setCDigitsOnly},
    {"", codeSetC, "", messages::setCDigitsOnly},
    {"ab", static_cast<CodeSet>(7), "ab", messages::outsideSetA},  // any other set is A
};

TEST(FoldAndCheck, FoldsInPlaceAndGivesTheReason)
{
    for (const CheckCase& c : checkCases) {
        Text text = c.text;
        const char* reason = foldAndCheck(text, c.codeSet);
        EXPECT_EQ(text, Text(c.folded)) << c.text;
        if (c.refusal) {
            EXPECT_STREQ(reason, c.refusal) << c.text;
        } else {
            EXPECT_EQ(reason, nullptr) << c.text;
        }
    }
}

TEST(PlaceInBounds, TruncatesAndNeverGoesBelowOnePixel)
{
    EXPECT_EQ(placeInBounds(0, 328, 57), (SymbolBounds{0, 285, 5}));
    EXPECT_EQ(placeInBounds(0, 492, 57), (SymbolBounds{0, 456, 8}));
    EXPECT_EQ(placeInBounds(10, 20, 57), (SymbolBounds{10, 67, 1}));
    EXPECT_TRUE(fitsBetween(0, 57, 57));
    EXPECT_FALSE(fitsBetween(0, 56, 57));
    EXPECT_FALSE(fitsBetween(57, 0, 57));
}

static_assert(DeviceCanvas<ScaledCanvas>);
static_assert(!DeviceCanvas<RecordingSurface>);

// The bar rectangles painted on a surface, as [left, right) of each fill.
std::vector<std::pair<int, int>> fills(const RecordingSurface& surface, int* top = nullptr, int* bottom = nullptr)
{
    std::vector<std::pair<int, int>> bars;
    for (const SurfaceCall& call : surface.calls) {
        if (call.kind != SurfaceCall::fill) continue;
        bars.emplace_back(call.rectangle.left, call.rectangle.right);
        if (top) *top = call.rectangle.top;
        if (bottom) *bottom = call.rectangle.bottom;
    }
    return bars;
}

class OnDevicePixels : public ::testing::Test {
    test_support::LoadedSymbolTable table_;
};

TEST_F(OnDevicePixels, DrawBarcodeLaysTheModulesOnDevicePixels)
{
    // "AB" in set A, 57 modules, on the main canvas at 150 %: 492 device
    // pixels, 8 a module, full height of 120 device pixels.
    ScaledCanvas canvas(328, 80, 1.5);
    Text text = "AB";
    ASSERT_TRUE(drawBarcode(canvas, text, codeSetA));
    EXPECT_TRUE(fills(canvas.own).empty());
    int top = -1, bottom = -1;
    const auto bars = fills(canvas.device, &top, &bottom);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front(), std::pair(0, 8));  // the start symbol's first module
    EXPECT_EQ(bars.back(), std::pair(448, 456));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 120);
    for (const auto& [left, right] : bars) {
        EXPECT_EQ(left % 8, 0);
        EXPECT_EQ(right - left, 8);
    }
    EXPECT_EQ(canvas.device.brushColor, black);
    EXPECT_EQ(canvas.own.brushColor, black);
}

TEST_F(OnDevicePixels, BoundsAreGivenInPixelsOfTheCanvas)
{
    // From x 10 to 100 and y 4 to 20 of the canvas: device 15 to 150 and 6
    // to 30 at 150 %, 135 / 57 = 2 device pixels a module.
    ScaledCanvas canvas(328, 80, 1.5);
    Text text = "AB";
    ASSERT_TRUE(drawBarcode(canvas, text, codeSetA, 10, 4, 100, 20));
    int top = -1, bottom = -1;
    const auto bars = fills(canvas.device, &top, &bottom);
    EXPECT_EQ(bars.front(), std::pair(15, 17));
    EXPECT_EQ(bars.back(), std::pair(15 + 56 * 2, 15 + 57 * 2));
    EXPECT_EQ(top, 6);
    EXPECT_EQ(bottom, 30);
}

TEST_F(OnDevicePixels, WhatFitsIsDecidedInPixelsOfTheCanvas)
{
    // 27 characters, 332 modules: wider than the 328 pixels of the canvas,
    // not than its 492 device pixels. Refused as on any screen.
    ScaledCanvas canvas(328, 80, 1.5);
    Text text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
    Text message;
    EXPECT_FALSE(drawBarcode(canvas, text, codeSetA, 0, 0, 0, 0, &message));
    EXPECT_EQ(message, Text(messages::canvasTooNarrow));
    EXPECT_EQ(canvas.own.count(SurfaceCall::write), 1u);
    EXPECT_TRUE(fills(canvas.device).empty());

    Text again = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
    Text windowMessage;
    EXPECT_FALSE(drawBarcodeWithQuietZone(canvas, again, codeSetA, 364, 16, &windowMessage));
    EXPECT_EQ(windowMessage, Text(messages::canvasTooNarrow));
    EXPECT_TRUE(fills(canvas.device).empty());
}

struct WindowCase {
    double ratio;
    const char* text;
    int clientWidth;
    int canvasX;
    int canvasWidth;
    SymbolBounds device;  // left, right, module width in device pixels
    const char* comment;
};

const WindowCase windowCases[] = {
    {1.5, "AB", 364, 16, 328, {49, 448, 7}, "main, 150 %: min(492 / 57, 546 / 77) = 7; (546 - 399) / 2 - 24 = 49"},
    {1.25, "AB", 364, 16, 328, {65, 350, 5}, "main, 125 %: min(410 / 57, 455 / 77) = 5; (455 - 285) / 2 - 20 = 65"},
    {1.75,
     "",
     432,
     16,
     408,
     {122, 577, 13},
     "batch, 175 %, the empty line: min(714 / 35, 756 / 55) = 13; (756 - 455) / 2 - 28 = 122"},
    {1, "AB", 364, 16, 328, {52, 280, 4}, "ratio 1, as it always was"},
};

TEST_F(OnDevicePixels, TheWindowsPlaceInDevicePixels)
{
    for (const WindowCase& c : windowCases) {
        ScaledCanvas canvas(c.canvasWidth, 80, c.ratio);
        Text text = c.text;
        ASSERT_TRUE(drawBarcodeWithQuietZone(canvas, text, codeSetA, c.clientWidth, c.canvasX)) << c.comment;
        const auto bars = fills(canvas.device);
        ASSERT_FALSE(bars.empty()) << c.comment;
        // One fill a bar module: the first and last are the first and last
        // module of the symbol.
        EXPECT_EQ(bars.front(), std::pair(c.device.left, c.device.left + c.device.moduleWidth)) << c.comment;
        EXPECT_EQ(bars.back(), std::pair(c.device.right - c.device.moduleWidth, c.device.right)) << c.comment;
    }
}

// What a picture of the canvas takes (symbolAsShown) is what the window
// paints there: the same refusal, or the same modules at the same module
// width, bars of the canvas's full height in device pixels.
struct ShownCase {
    const char* text;
    CodeSet codeSet;
    CanvasPlace place;
    const char* comment;
};

const ShownCase shownCases[] = {
    {"AB", codeSetA, {364, 16, 328, 80, 1}, "main window"},
    {"\xa3\xc1\xa3\xc2", codeSetA, {364, 16, 328, 80, 1.25}, "main window, full-width AB, 125 %"},
    {"7", codeSetA, {432, 16, 408, 112, 1}, "batch window, one character"},
    {"", codeSetA, {432, 16, 408, 112, 1.75}, "batch window, the empty line, 175 %"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", codeSetA, {432, 16, 408, 112, 1.5}, "batch window, 33 characters, 150 %"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567", codeSetA, {432, 16, 408, 112, 2}, "34 characters: refused at any ratio"},
    {"abc", codeSetA, {432, 16, 408, 112, 1}, "lower case in set A"},
    {"A\xd6\xd0", codeSetA, {364, 16, 328, 80, 1}, "a Chinese character"},
    {"123456", codeSetC, {364, 16, 328, 80, 1.5}, "set C"},
};

TEST_F(OnDevicePixels, SymbolAsShownIsWhatTheWindowPaints)
{
    for (const ShownCase& c : shownCases) {
        const ShownSymbol shown = symbolAsShown(c.text, c.codeSet, c.place);
        ScaledCanvas canvas(c.place.canvasWidth, c.place.canvasHeight, c.place.ratio);
        Text text = c.text;
        Text message;
        const bool drawn =
            drawBarcodeWithQuietZone(canvas, text, c.codeSet, c.place.clientWidth, c.place.canvasX, &message);
        EXPECT_EQ(shown.text, text) << "folded alike: " << c.comment;
        if (!drawn) {
            EXPECT_EQ(Text(shown.refusal ? shown.refusal : "(none)"), message) << c.comment;
            continue;
        }
        ASSERT_EQ(shown.refusal, nullptr) << c.comment;
        int top = -1, bottom = -1;
        const auto bars = fills(canvas.device, &top, &bottom);
        // One fill a bar module, in order: fill k covers the k-th bar
        // module of the symbol at the module width.
        std::vector<std::pair<int, int>> expected;
        const int first = bars.empty() ? 0 : bars.front().first;
        for (std::size_t j = 0; j < shown.modules.size(); ++j) {
            if (shown.modules[j] != 'b') continue;
            const int left = first + static_cast<int>(j) * shown.moduleWidth;
            expected.emplace_back(left, left + shown.moduleWidth);
        }
        EXPECT_EQ(bars, expected) << c.comment;
        EXPECT_EQ(top, 0) << c.comment;
        EXPECT_EQ(bottom, shown.height) << c.comment;
    }
}

}  // namespace
