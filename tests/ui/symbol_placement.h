#pragma once

// Where the windows must put a symbol on their canvas, worked out the long
// way for the tests: the module count from the number of data symbols, the
// module width that leaves 10 modules of quiet zone on each side within the
// window's client width, and the symbol centred in that client width but
// kept on the canvas.

#include "render/draw_barcode.h"
#include "tests/support/device_pixels.h"
#include "ui/canvas.h"

#include <QImage>
#include <QSize>

#include <algorithm>
#include <optional>

namespace symbol_placement {

struct WindowGeometry {
    int clientWidth;
    int canvasX;
    QSize canvasSize;
};

inline constexpr WindowGeometry mainWindow{364, 16, QSize(328, 80)};
inline constexpr WindowGeometry batchWindow{432, 16, QSize(408, 112)};

struct Placement {
    int moduleWidth;
    int left;   // canvas x of the first bar
    int right;  // canvas x just past the last bar
};

using device_pixels::moduleCount;

// Nothing when the symbol is wider than the canvas at one pixel a module.
inline std::optional<Placement> placement(const WindowGeometry& window, int modules)
{
    const int canvasWidth = window.canvasSize.width();
    if (modules > canvasWidth) return std::nullopt;
    int moduleWidth = canvasWidth / modules;
    const int withQuietZones = window.clientWidth / (modules + 20);
    if (withQuietZones < moduleWidth) moduleWidth = withQuietZones;
    if (moduleWidth < 1) moduleWidth = 1;
    const int width = modules * moduleWidth;
    int left = (window.clientWidth - width) / 2 - window.canvasX;
    if (left > canvasWidth - width) left = canvasWidth - width;
    if (left < 0) left = 0;
    return Placement{moduleWidth, left, left + width};
}

// A cleared canvas of the window's size with the folded text's symbol drawn
// by drawBarcode at `where`.
inline QImage symbolAt(const WindowGeometry& window, const Text& text, CodeSet codeSet, const Placement& where)
{
    Canvas canvas;
    canvas.resize(window.canvasSize);
    canvas.clear();
    Text copy = text;
    drawBarcode(canvas, copy, codeSet, where.left, 0, where.right, 0);
    return canvas.image();
}

// The symbol of an accepted text as the window must show it.
inline QImage expectedSymbol(const WindowGeometry& window, const Text& text, CodeSet codeSet)
{
    const int dataSymbols = static_cast<int>(toHalfWidth(text).size() / codeSetFacts(codeSet).chunkSize);
    const std::optional<Placement> where = placement(window, moduleCount(dataSymbols));
    return where ? symbolAt(window, text, codeSet, *where) : QImage();
}

// The first and one past the last canvas column that holds a bar pixel in
// row y, or {-1, -1} when none does.
inline std::pair<int, int> barColumns(const QImage& canvas, int y, QRgb background)
{
    const int scale = static_cast<int>(canvas.devicePixelRatio());
    int first = -1;
    int last = -1;
    for (int x = 0; x < canvas.width(); ++x) {
        if ((canvas.pixel(x, y * scale) & RGB_MASK) == (background & RGB_MASK)) continue;
        if (first < 0) first = x;
        last = x;
    }
    if (first < 0) return {-1, -1};
    return {first / scale, last / scale + 1};
}

}  // namespace symbol_placement
