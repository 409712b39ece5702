#pragma once

#include "base/text.h"
#include "render/draw_barcode.h"
#include "symbology/code_set.h"
#include "symbology/encoder.h"

#include <algorithm>
#include <optional>

// Where a symbol of `moduleCount` modules goes on a canvas of `canvasWidth`
// pixels that sits at `canvasX` in a window whose client area is
// `clientWidth` wide. ISO/IEC 15417 asks for a quiet zone of 10 modules on
// each side; the light window background beside the canvas counts towards
// it, since a scanner sees the canvas and the window as one light field. So
// the module width is the largest that leaves room for 20 modules more in
// the client width (never below 1), and the symbol is centred in the client
// width, kept inside the canvas. The step of placing (see draw_barcode.h)
// for the windows: given in device pixels, the bounds come back in them.
//
// Nothing when the symbol does not fit the canvas even at one pixel a
// module.
inline std::optional<SymbolBounds> quietZoneBounds(int clientWidth, int canvasX, int canvasWidth, int moduleCount)
{
    if (moduleCount <= 0 || moduleCount > canvasWidth) return std::nullopt;
    const int moduleWidth = std::max(1, std::min(canvasWidth / moduleCount, clientWidth / (moduleCount + 20)));
    const int symbolWidth = moduleCount * moduleWidth;
    const int left = std::clamp((clientWidth - symbolWidth) / 2 - canvasX, 0, canvasWidth - symbolWidth);
    return SymbolBounds{left, left + symbolWidth, moduleWidth};
}

// Whether a text that foldAndCheck has passed fits a canvas `canvasWidth`
// pixels wide (its own pixels) at one pixel a module or more. A checked text
// has every chunk in the code set, so its symbol has 11 * (chunks + 2) + 13
// modules; a text too long for the canvas is refused without being encoded.
inline bool fitsCanvas(const Text& checkedText, CodeSet codeSet, int canvasWidth)
{
    const long long chunks = static_cast<long long>(checkedText.size() / codeSetFacts(codeSet).chunkSize);
    return fitsBetween(0, canvasWidth, 11 * (chunks + 2) + 13);
}

// Where a window lays a symbol of `moduleCount` modules on its canvas, in
// device pixels: quietZoneBounds over the client width, the canvas's x (the
// window's own pixels, times the ratio and rounded down, as the window
// system sizes the window) and the canvas's width in device pixels. So
// every module is the same whole number of device pixels and the quiet
// zones hold at every ratio. Below a ratio of 1 the symbol may not fit in
// device pixels; it is then laid at one device pixel a module from the left
// edge.
inline SymbolBounds quietZonePlacement(int clientWidth, int canvasX, int deviceWidth, int moduleCount, double ratio)
{
    return quietZoneBounds(toDevicePixels(clientWidth, ratio), toDevicePixels(canvasX, ratio), deviceWidth, moduleCount)
        .value_or(placeInBounds(0, deviceWidth, moduleCount));
}

// drawBarcode as the windows call it: the same folding, checks, refusals and
// messages, with the symbol placed by quietZonePlacement. clientWidth and
// canvasX are in the window's own pixels, as its layout gives them.
//
// What is refused is decided as drawBarcode decides it over the whole
// canvas, in the canvas's own pixels.
template <typename Canvas>
bool drawBarcodeWithQuietZone(Canvas& canvas, Text& text, CodeSet codeSet, int clientWidth, int canvasX,
                              Text* message = nullptr)
{
    if (const char* reason = foldAndCheck(text, codeSet)) return refuseDrawing(canvas, reason, message);

    const int canvasWidth = canvas.width();
    canvas.setBrushColor(black);
    if (!fitsCanvas(text, codeSet, canvasWidth)) return refuseDrawing(canvas, messages::canvasTooNarrow, message);
    const ModuleString modules = encodeModules(text, codeSet);
    const int moduleCount = static_cast<int>(modules.size());

    onDevicePixels(canvas, [&](auto& surface, double ratio) {
        const SymbolBounds where = quietZonePlacement(clientWidth, canvasX, surface.width(), moduleCount, ratio);
        paintModules(surface, modules, where, 0, surface.height());
    });
    return true;
}

// Where a window's canvas sits and how it is shown: the window's client
// width, the canvas's x in it and its size, in the window's own pixels as
// the layout gives them, and the device pixels per pixel of the screen it
// is on.
struct CanvasPlace {
    int clientWidth = 0;
    int canvasX = 0;
    int canvasWidth = 0;
    int canvasHeight = 0;
    double ratio = 1;
};

// What drawBarcodeWithQuietZone shows for a text on a canvas at `place`,
// worked out without the canvas: the text folded to half-width, and either
// why it is refused or its modules with their width and the bars' height in
// device pixels.
struct ShownSymbol {
    Text text;
    const char* refusal = nullptr;
    ModuleString modules;
    int moduleWidth = 0;
    int height = 0;
};

inline ShownSymbol symbolAsShown(const Text& text, CodeSet codeSet, const CanvasPlace& place)
{
    ShownSymbol shown;
    shown.text = text;
    if ((shown.refusal = foldAndCheck(shown.text, codeSet))) return shown;
    if (!fitsCanvas(shown.text, codeSet, place.canvasWidth)) {
        shown.refusal = messages::canvasTooNarrow;
        return shown;
    }
    shown.modules = encodeModules(shown.text, codeSet);
    const int deviceWidth = toDevicePixels(place.canvasWidth, place.ratio);
    shown.moduleWidth = quietZonePlacement(place.clientWidth, place.canvasX, deviceWidth,
                                           static_cast<int>(shown.modules.size()), place.ratio)
                            .moduleWidth;
    shown.height = toDevicePixels(place.canvasHeight, place.ratio);
    return shown;
}
