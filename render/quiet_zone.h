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
// width, kept inside the canvas.
struct SymbolBounds {
    int left = 0;   // canvas x of the first module
    int right = 0;  // canvas x just past the last module
    int moduleWidth = 0;

    friend bool operator==(const SymbolBounds&, const SymbolBounds&) = default;
};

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
// messages, with the symbol placed by quietZoneBounds. A text whose symbol
// is wider than the canvas goes to drawBarcode with the bounds omitted,
// which refuses it; so does a text it refuses for its characters, where the
// bounds do not matter.
template <typename Canvas>
bool drawBarcodeWithQuietZone(Canvas& canvas, Text& text, CodeSet codeSet, int clientWidth, int canvasX,
                              Text* message = nullptr)
{
    codeSet = codeSetFacts(codeSet).codeSet;
    const int canvasWidth = canvas.width();

    // A text that drawBarcode accepts has every chunk in the code set, so its
    // symbol has 11 * (chunks + 2) + 13 modules; when that is already wider
    // than the canvas, the long text is not encoded twice.
    const Text folded = toHalfWidth(text);
    const long long chunks = static_cast<long long>(folded.size() / codeSetFacts(codeSet).chunkSize);
    std::optional<SymbolBounds> bounds;
    if (11 * (chunks + 2) + 13 <= canvasWidth) {
        const int moduleCount = static_cast<int>(encodeModules(folded, codeSet).size());
        bounds = quietZoneBounds(clientWidth, canvasX, canvasWidth, moduleCount);
    }
    if (!bounds) return drawBarcode(canvas, text, codeSet, 0, 0, 0, 0, message);
    return drawBarcode(canvas, text, codeSet, bounds->left, 0, bounds->right, 0, message);
}
