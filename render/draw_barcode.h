#pragma once

#include "base/text.h"
#include "render/color.h"
#include "render/device_pixels.h"
#include "render/messages.h"
#include "symbology/encoder.h"

#include <algorithm>
#include <concepts>
#include <limits>

// A text becomes bars in four steps, each done once per drawing:
//   1. foldAndCheck: fold to half-width and check against the code set;
//   2. encodeModules (symbology/encoder.h): the modules of the symbol;
//   3. place: the module width and the first module's x, in device pixels
//      (placeInBounds here, quietZoneBounds in render/quiet_zone.h);
//   4. paintModules: one rectangle pair per bar module.
// drawBarcode composes them over bounds given by its caller; the windows
// compose them with the quiet-zone placement (drawBarcodeWithQuietZone).
//
// Device pixels. A screen at 125 %, 150 % or 175 % shows each pixel of a
// window on 1.25, 1.5 or 1.75 device pixels. Bars laid in a canvas's own
// pixels would then come out one or two device pixels wide in an uneven
// pattern, which scanners misread; so the bars are laid on device pixels,
// every module the same whole number of them. What a canvas accepts is still
// decided in its own pixels, so a text is drawn or refused alike on every
// screen.
//
// Canvas is any surface with width(), height(), setBrushColor(Rgb),
// drawRectangle(l, t, r, b), fillRectangle(l, t, r, b) and
// writeLine(const Text&), in its own pixels: the window's widget, or an image
// in tests. One that shows its pixels at another density also has
// devicePixels(): a DeviceSurface, the same painting in device pixels.

// A drawing surface in device pixels: width() and height() (the canvas's
// own sizes times ratio(), rounded down), setBrushColor(Rgb), and
// drawRectangle and fillRectangle as a canvas has them, in device pixels.
// clang-format off
template <typename Surface>
concept DeviceSurface = requires(Surface& surface, const Surface& constSurface, Rgb color, int x) {
    { constSurface.width() } -> std::convertible_to<int>;
    { constSurface.height() } -> std::convertible_to<int>;
    { constSurface.ratio() } -> std::convertible_to<double>;
    surface.setBrushColor(color);
    surface.drawRectangle(x, x, x, x);
    surface.fillRectangle(x, x, x, x);
};

template <typename Canvas>
concept DeviceCanvas = requires(Canvas& canvas) {
    { canvas.devicePixels() } -> DeviceSurface;
};
// clang-format on

// Step 1. Folds `text` to half-width in place and checks every character
// against the code set. Why the text cannot be drawn, or nullptr when it can.
// A code set other than B or C is A.
inline const char* foldAndCheck(Text& text, CodeSet codeSet)
{
    text = toHalfWidth(text);
    const int length = textLength(text);
    for (int i = 1; i <= length; ++i) {
        if (charCode(text, i) < 0) return messages::noChinese;
    }
    switch (codeSetFacts(codeSet).codeSet) {
    case codeSetC:
        if (length == 0) return messages::setCDigitsOnly;
        for (int i = 1; i <= length; ++i) {
            const int code = charCode(text, i);
            if (code < '0' || code > '9') return messages::setCDigitsOnly;
        }
        if (length % 2 != 0) return messages::setCEvenLength;
        return nullptr;
    case codeSetB:
        for (int i = 1; i <= length; ++i) {
            const int code = charCode(text, i);
            if (code < 32 || code > 126) return messages::outsideSetB;
        }
        return nullptr;
    default:
        // Set A has control characters but no lower case: 96..126 are refused.
        for (int i = 1; i <= length; ++i) {
            const int code = charCode(text, i);
            if (code < 32 || code > 95) return messages::outsideSetA;
        }
        return nullptr;
    }
}

// Where the modules of a symbol go, in the pixels of the surface they are
// painted on.
struct SymbolBounds {
    int left = 0;   // x of the first module
    int right = 0;  // x just past the last module
    int moduleWidth = 0;

    friend bool operator==(const SymbolBounds&, const SymbolBounds&) = default;
};

// Whether a symbol of `moduleCount` modules fits between left and right at
// one whole pixel a module or more: the width divided by the count,
// truncated toward zero, is at least 1.
inline bool fitsBetween(long long left, long long right, long long moduleCount)
{
    return moduleCount > 0 && (right - left) / moduleCount >= 1;
}

// Step 3, as drawBarcode places: from `left`, every module (right - left) /
// moduleCount pixels, truncated, and never less than one.
inline SymbolBounds placeInBounds(int left, int right, long long moduleCount)
{
    const long long count = std::max<long long>(moduleCount, 1);
    const long long moduleWidth = std::max<long long>((static_cast<long long>(right) - left) / count, 1);
    const long long end = std::min<long long>(left + count * moduleWidth, std::numeric_limits<int>::max());
    return SymbolBounds{left, static_cast<int>(end), static_cast<int>(moduleWidth)};
}

// Step 4. Paints every bar module as a drawRectangle and a fillRectangle of
// the brush colour over top <= y < bottom; spaces are not touched.
template <typename Surface>
void paintModules(Surface& surface, const ModuleString& modules, const SymbolBounds& where, int top, int bottom)
{
    const long long moduleCount = static_cast<long long>(modules.size());
    for (long long j = 0; j < moduleCount; ++j) {
        if (modules[static_cast<std::size_t>(j)] != 'b') continue;
        const int x1 = static_cast<int>(where.left + j * where.moduleWidth);
        const int x2 = static_cast<int>(where.left + (j + 1) * where.moduleWidth);
        surface.drawRectangle(x1, top, x2, bottom);
        surface.fillRectangle(x1, top, x2, bottom);
    }
}

// Calls paint(surface, ratio) with the surface the bars of `canvas` go on:
// its devicePixels() when it has them, else the canvas itself at ratio 1.
template <typename Canvas, typename Paint>
void onDevicePixels(Canvas& canvas, Paint&& paint)
{
    if constexpr (DeviceCanvas<Canvas>) {
        auto device = canvas.devicePixels();
        paint(device, static_cast<double>(device.ratio()));
    } else {
        paint(canvas, 1.0);
    }
}

// A refusal: the reason into `message`, if given, and onto the canvas.
template <typename Canvas>
bool refuseDrawing(Canvas& canvas, const char* reason, Text* message)
{
    if (message) *message = reason;
    canvas.writeLine(Text(reason));
    return false;
}

// Folds `text` to half-width in place, checks it against the code set and
// either paints the bars of its symbol on the canvas or writes why it cannot
// and returns false. A bound passed as 0 means its default: left and top 0,
// right the canvas width, bottom its height. The bounds are in the canvas's
// own pixels; whether the symbol fits is decided in them, and the modules
// are then laid on device pixels between the bounds times the ratio.
template <typename Canvas>
bool drawBarcode(Canvas& canvas, Text& text, CodeSet codeSet = codeSetA, int left = 0, int top = 0, int right = 0,
                 int bottom = 0, Text* message = nullptr)
{
    if (const char* reason = foldAndCheck(text, codeSet)) return refuseDrawing(canvas, reason, message);

    if (right == 0) right = canvas.width();
    if (bottom == 0) bottom = canvas.height();
    canvas.setBrushColor(black);

    const ModuleString modules = encodeModules(text, codeSet);
    const long long moduleCount = static_cast<long long>(modules.size());
    if (!fitsBetween(left, right, moduleCount)) return refuseDrawing(canvas, messages::canvasTooNarrow, message);

    onDevicePixels(canvas, [&](auto& surface, double ratio) {
        const SymbolBounds where =
            placeInBounds(toDevicePixels(left, ratio), toDevicePixels(right, ratio), moduleCount);
        paintModules(surface, modules, where, toDevicePixels(top, ratio), toDevicePixels(bottom, ratio));
    });
    return true;
}
