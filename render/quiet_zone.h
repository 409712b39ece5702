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

// drawBarcode as the windows call it: the same folding, checks, refusals and
// messages, with the symbol placed by quietZoneBounds. clientWidth and
// canvasX are in the window's own pixels, as its layout gives them.
//
// What is refused is decided as drawBarcode decides it over the whole
// canvas, in the canvas's own pixels. The placement is worked out in device
// pixels: the client width, the canvas's x and its width, each times the
// ratio and rounded down, as the window system sizes the window; so every
// module is the same whole number of device pixels and the quiet zones hold
// at every ratio.
template <typename Canvas>
bool drawBarcodeWithQuietZone(Canvas& canvas, Text& text, CodeSet codeSet, int clientWidth, int canvasX,
                              Text* message = nullptr)
{
    if (const char* reason = foldAndCheck(text, codeSet)) return refuseDrawing(canvas, reason, message);

    const int canvasWidth = canvas.width();
    canvas.setBrushColor(black);

    // A checked text has every chunk in the code set, so its symbol has
    // 11 * (chunks + 2) + 13 modules; a text too long for the canvas is
    // refused without being encoded.
    const long long chunks = static_cast<long long>(text.size() / codeSetFacts(codeSet).chunkSize);
    if (!fitsBetween(0, canvasWidth, 11 * (chunks + 2) + 13)) {
        return refuseDrawing(canvas, messages::canvasTooNarrow, message);
    }
    const ModuleString modules = encodeModules(text, codeSet);
    const int moduleCount = static_cast<int>(modules.size());

    onDevicePixels(canvas, [&](auto& surface, double ratio) {
        const int deviceWidth = surface.width();
        // Below a ratio of 1 the symbol may not fit in device pixels; it is
        // then drawn at one device pixel a module from the left edge.
        const SymbolBounds where = quietZoneBounds(toDevicePixels(clientWidth, ratio), toDevicePixels(canvasX, ratio),
                                                   deviceWidth, moduleCount)
                                       .value_or(placeInBounds(0, deviceWidth, moduleCount));
        paintModules(surface, modules, where, 0, surface.height());
    });
    return true;
}
