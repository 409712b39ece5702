// drawBarcode on an image canvas with any text, code set and bounds. The
// outcome is worked out here first, from the folded text and the module
// string: which refusal (if any) it must give, and otherwise the exact
// rectangle of every bar module. Then the call must match it, call by call
// and pixel by pixel.
//
// Input: code set (byte modulo 3); flags (bit 0: pass the bounds below,
// else all four are 0 as the windows pass them; bit 1: pass a message
// variable; bit 2: bounds over the whole 32-bit range, else 16-bit);
// canvas width (16 bits, modulo 1024) and height (byte modulo 48); four
// bounds left, top, right, bottom (32 bits each); then the text.

#include "fuzz/fuzz_support.h"
#include "tests/support/recording_surface.h"

#include "render/draw_barcode.h"
#include "render/messages.h"

#include <cstdint>
#include <vector>

using test_support::Rectangle;
using test_support::SurfaceCall;

namespace {

constexpr Rgb background{12, 34, 56};

// The refusal that the folded text earns in the code set, if any, before the
// canvas comes into it: high bytes first, then the set's own range.
const char* textRefusal(const Text& folded, CodeSet codeSet)
{
    for (const char c : folded) {
        if (fuzz::isLeadByte(c)) return messages::noChinese;
    }
    switch (codeSet) {
    case codeSetC:
        if (folded.empty()) return messages::setCDigitsOnly;
        for (const char c : folded) {
            if (c < '0' || c > '9') return messages::setCDigitsOnly;
        }
        if (folded.size() % 2 != 0) return messages::setCEvenLength;
        return nullptr;
    case codeSetB:
        for (const char c : folded) {
            if (c < 32 || c > 126) return messages::outsideSetB;
        }
        return nullptr;
    default:
        for (const char c : folded) {
            if (c < 32 || c > 95) return messages::outsideSetA;
        }
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::loadCoreOnce();
    fuzz::InputReader input(data, size);
    const auto codeSet = static_cast<CodeSet>(input.byte() % 3);
    const std::uint8_t flags = input.byte();
    const int canvasWidth = input.uint16() % 1024;
    const int canvasHeight = input.byte() % 48;
    std::int32_t bound[4];
    for (std::int32_t& b : bound) {
        b = input.int32();
        if (!(flags & 4)) b = static_cast<std::int16_t>(b);
        if (!(flags & 1)) b = 0;
    }
    const int left = bound[0];
    const int top = bound[1];
    const int right = bound[2];
    const int bottom = bound[3];
    const bool passMessage = (flags & 2) != 0;
    const Text original = input.rest();

    test_support::RecordingSurface canvas(canvasWidth, canvasHeight, background);
    // The bounds as drawBarcode must complete them, and every bar module in
    // order.
    Rectangle bounds{};
    std::vector<Rectangle> expectedBars;

    // What must happen.
    const Text folded = toHalfWidth(original);
    const char* refusal = textRefusal(folded, codeSet);
    ModuleString modules;
    std::int64_t moduleWidth = 0;
    if (!refusal) {
        bounds = {left, top, right == 0 ? canvasWidth : right, bottom == 0 ? canvasHeight : bottom};
        modules = encodeModules(folded, codeSet);
        const std::int64_t n = static_cast<std::int64_t>(modules.size());
        moduleWidth = (static_cast<std::int64_t>(bounds.right) - bounds.left) / n;
        if (moduleWidth < 1) refusal = messages::canvasTooNarrow;
    }
    if (!refusal) {
        for (std::size_t j = 0; j < modules.size(); ++j) {
            if (modules[j] != 'b') continue;
            const std::int64_t x1 = left + static_cast<std::int64_t>(j) * moduleWidth;
            expectedBars.push_back(
                {static_cast<int>(x1), bounds.top, static_cast<int>(x1 + moduleWidth), bounds.bottom});
        }
        // The symbol starts at left and stays inside the bounds.
        FUZZ_CHECK(left + static_cast<std::int64_t>(modules.size()) * moduleWidth <= bounds.right);
    }

    const Text untouched = "untouched";
    Text message = untouched;
    Text text = original;
    const bool drawn = drawBarcode(canvas, text, codeSet, left, top, right, bottom, passMessage ? &message : nullptr);

    // Each bar comes as a drawRectangle and a fillRectangle of the same
    // block, in black: no more bars than the module string holds (none on a
    // refusal), a module at least one pixel wide, and the rows the caller's
    // own bounds, in order whenever the caller's were.
    std::size_t paintCalls = 0;
    for (const SurfaceCall& call : canvas.calls) {
        if (call.kind != SurfaceCall::draw && call.kind != SurfaceCall::fill) continue;
        const std::size_t bar = paintCalls / 2;
        const Rectangle& r = call.rectangle;
        FUZZ_CHECK(bar < expectedBars.size());
        FUZZ_CHECK(r.left < r.right);
        FUZZ_CHECK(r.top == bounds.top && r.bottom == bounds.bottom);
        FUZZ_CHECK(bounds.left <= r.left && r.right <= bounds.right);
        FUZZ_CHECK(r == expectedBars[bar]);
        FUZZ_CHECK(call.color == black);
        ++paintCalls;
    }
    std::vector<Text> lines;
    for (const SurfaceCall& call : canvas.calls) {
        if (call.kind == SurfaceCall::write) lines.push_back(call.text);
    }

    FUZZ_CHECK(text == folded);
    FUZZ_CHECK(drawn == (refusal == nullptr));
    if (!drawn) {
        FUZZ_CHECK(lines.size() == 1 && lines[0] == refusal);
        FUZZ_CHECK(message == (passMessage ? Text(refusal) : untouched));
        FUZZ_CHECK(paintCalls == 0);
        if (Text(refusal) == messages::canvasTooNarrow) {
            FUZZ_CHECK(canvas.brushColor == black);
        } else {
            // Text refusals come before the canvas is read or changed.
            FUZZ_CHECK(canvas.count(SurfaceCall::width) + canvas.count(SurfaceCall::height) == 0 &&
                       canvas.count(SurfaceCall::brush) == 0);
        }
        for (const Rgb& p : canvas.pixels) FUZZ_CHECK(p == background);
        return 0;
    }

    FUZZ_CHECK(lines.empty());
    FUZZ_CHECK(message == untouched);
    FUZZ_CHECK(canvas.brushColor == black);
    FUZZ_CHECK(paintCalls == 2 * expectedBars.size());

    // Pixel by pixel: black exactly under a bar module, the rest as it was.
    std::vector<bool> barColumn(static_cast<std::size_t>(canvasWidth), false);
    for (std::size_t j = 0; j < modules.size(); ++j) {
        if (modules[j] != 'b') continue;
        const std::int64_t x1 = left + static_cast<std::int64_t>(j) * moduleWidth;
        for (std::int64_t x = x1 < 0 ? 0 : x1; x < x1 + moduleWidth && x < canvasWidth; ++x) {
            barColumn[static_cast<std::size_t>(x)] = true;
        }
    }
    for (int y = 0; y < canvasHeight; ++y) {
        const bool barRow = y >= bounds.top && y < bounds.bottom;
        for (int x = 0; x < canvasWidth; ++x) {
            const bool bar = barRow && barColumn[static_cast<std::size_t>(x)];
            FUZZ_CHECK(canvas.pixel(x, y) == (bar ? black : background));
        }
    }
    return 0;
}
