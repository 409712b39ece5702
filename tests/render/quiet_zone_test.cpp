// Where the windows place a symbol so that it keeps its quiet zones, and the
// drawing call that does it, on a canvas that records what is drawn.
#include "render/quiet_zone.h"

#include "render/messages.h"
#include "symbology/symbol_table.h"
#include "tests/support/loaded_symbol_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// For failure messages; found by gtest next to the type.
void PrintTo(const SymbolBounds& bounds, std::ostream* out)
{
    *out << "{left " << bounds.left << ", right " << bounds.right << ", module " << bounds.moduleWidth << "}";
}

namespace {

struct BoundsCase {
    int clientWidth;
    int canvasX;
    int canvasWidth;
    int moduleCount;
    std::optional<SymbolBounds> expected;  // left, right, module width
    const char* comment;
};

const BoundsCase boundsCases[] = {
    // The two windows: main 364 wide with its canvas of 328 at x 16, batch
    // 432 wide with its canvas of 408 at x 16.
    {364, 16, 328, 57, SymbolBounds{52, 280, 4}, "main, \"AB\": 364 / 77 = 4 is below 328 / 57 = 5"},
    {364, 16, 328, 321, SymbolBounds{5, 326, 1}, "main, 26 characters: one pixel a module"},
    {364, 16, 328, 332, std::nullopt, "main, 27 characters: wider than the canvas"},
    {432, 16, 408, 35, SymbolBounds{77, 322, 7}, "batch, empty line: 432 / 55 = 7 is below 408 / 35 = 11"},
    {432, 16, 408, 398, SymbolBounds{1, 399, 1}, "batch, 33 characters"},
    {432, 16, 408, 409, std::nullopt, "one module more than the canvas holds"},
    {432, 16, 408, 408, SymbolBounds{0, 408, 1}, "exactly the canvas width, no light of its own left"},
    // The client width is the narrower limit when the window is no wider
    // than its canvas.
    {100, 0, 100, 35, SymbolBounds{32, 67, 1}, "client as wide as the canvas: 100 / 55 = 1, not 100 / 35 = 2"},
    // Centring is kept inside the canvas on both sides.
    {500, 300, 100, 35, SymbolBounds{0, 70, 2}, "centre left of the canvas: clamped to its left edge"},
    {500, 0, 100, 35, SymbolBounds{30, 100, 2}, "centre right of the canvas: clamped to its right edge"},
    {30, 0, 100, 40, SymbolBounds{0, 40, 1}, "symbol wider than the client: a negative centre goes to 0"},
    {0, 0, 100, 35, SymbolBounds{0, 35, 1}, "no client width: still one pixel a module"},
    {364, 16, 328, 0, std::nullopt, "no modules: nothing to place"},
};

class QuietZoneBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(QuietZoneBounds, MatchesTheTable)
{
    const BoundsCase& c = GetParam();
    EXPECT_EQ(quietZoneBounds(c.clientWidth, c.canvasX, c.canvasWidth, c.moduleCount), c.expected) << c.comment;
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietZoneBounds, ::testing::ValuesIn(boundsCases));

// Records what drawBarcode does with it.
struct RecordingCanvas {
    int canvasWidth = 328;
    int canvasHeight = 80;
    std::vector<int> barLefts;
    std::vector<int> barRights;
    std::vector<int> barTops;
    std::vector<int> barBottoms;
    std::vector<Text> lines;

    int width() const { return canvasWidth; }
    int height() const { return canvasHeight; }
    void setBrushColor(Rgb) {}
    void drawRectangle(int, int, int, int) {}
    void fillRectangle(int left, int top, int right, int bottom)
    {
        barLefts.push_back(left);
        barRights.push_back(right);
        barTops.push_back(top);
        barBottoms.push_back(bottom);
    }
    void writeLine(const Text& line) { lines.push_back(line); }
};

class LoadedTable : public ::testing::Test {
    test_support::LoadedSymbolTable table_;
};

struct DrawCase {
    const char* text;
    CodeSet codeSet;
    int canvasWidth;
    int clientWidth;
    int firstBar;  // left of the first bar, or -1 for a refusal
    int barsEnd;   // right of the last bar
    const char* refusal;
    const char* comment;
};

const DrawCase drawCases[] = {
    {"AB", codeSetA, 328, 364, 52, 280, nullptr, "main window, 4 px a module"},
    {"\xA3\xC1\xA3\xC2", codeSetA, 328, 364, 52, 280, nullptr, "full-width AB folds to AB first"},
    {"AB", static_cast<CodeSet>(7), 328, 364, 52, 280, nullptr, "a code set other than B or C is A"},
    {"ab", codeSetB, 328, 364, 52, 280, nullptr, "set B, same length"},
    {"1234", codeSetC, 328, 364, 52, 280, nullptr, "set C: two digits a symbol, so 57 modules too"},
    {"", codeSetA, 408, 432, 77, 322, nullptr, "batch window, the empty line"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", codeSetA, 408, 432, 1, 399, nullptr, "batch window, 33 characters"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0", codeSetA, 328, 364, -1, 0, messages::canvasTooNarrow, "27 characters"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890123456789", codeSetA, 328, 364, -1, 0, messages::canvasTooNarrow,
     "far too long"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890123456789a", codeSetA, 328, 364, -1, 0, messages::outsideSetA,
     "far too long, and lower case: the characters are checked first"},
    {"Ab", codeSetA, 328, 364, -1, 0, messages::outsideSetA, "lower case in set A"},
    {"A\xD6\xD0", codeSetA, 328, 364, -1, 0, messages::noChinese, "a Chinese character"},
    {"123", codeSetC, 328, 364, -1, 0, messages::setCEvenLength, "an odd count of digits in set C"},
    {"", codeSetC, 328, 364, -1, 0, messages::setCDigitsOnly, "nothing in set C"},
};

class DrawWithQuietZone : public LoadedTable, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawWithQuietZone, PlacesOrRefusesAsDrawBarcodeWould)
{
    const DrawCase& c = GetParam();
    RecordingCanvas canvas;
    canvas.canvasWidth = c.canvasWidth;
    Text text = c.text;
    Text message;
    const bool drawn = drawBarcodeWithQuietZone(canvas, text, c.codeSet, c.clientWidth, 16, &message);

    // The text comes back folded, as from drawBarcode.
    EXPECT_EQ(text, toHalfWidth(c.text)) << c.comment;
    if (c.refusal) {
        EXPECT_FALSE(drawn) << c.comment;
        EXPECT_EQ(message, c.refusal) << c.comment;
        EXPECT_EQ(canvas.lines, std::vector<Text>{c.refusal}) << c.comment;
        EXPECT_TRUE(canvas.barLefts.empty()) << c.comment;
        return;
    }
    EXPECT_TRUE(drawn) << c.comment;
    EXPECT_TRUE(message.empty()) << c.comment;
    EXPECT_TRUE(canvas.lines.empty()) << c.comment;
    ASSERT_FALSE(canvas.barLefts.empty()) << c.comment;
    EXPECT_EQ(canvas.barLefts.front(), c.firstBar) << c.comment;
    EXPECT_EQ(canvas.barRights.back(), c.barsEnd) << c.comment;
    // Full height: the bounds only move the symbol sideways.
    for (std::size_t i = 0; i < canvas.barTops.size(); ++i) {
        EXPECT_EQ(canvas.barTops[i], 0) << c.comment;
        EXPECT_EQ(canvas.barBottoms[i], canvas.canvasHeight) << c.comment;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawWithQuietZone, ::testing::ValuesIn(drawCases));

}  // namespace
