#pragma once

// Helpers shared by the canvas tests: building canvases, expected images,
// comparing pixels and reading barcodes back with zxing-cpp.

#include "base/text.h"
#include "ui/canvas.h"
#include "tests/support/image_checks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace canvas_test {

inline QString qs(const char* ascii) { return QString::fromLatin1(ascii); }

// A canvas of the given size in its first state (as a window creates it).
inline std::unique_ptr<Canvas> makeCanvas(int width, int height)
{
    auto canvas = std::make_unique<Canvas>();
    canvas->resize(width, height);
    return canvas;
}

using image_checks::bytes;
using image_checks::filledLike;
using image_checks::firstDifference;
using image_checks::hasInk;
using image_checks::lineHeight;
using image_checks::scaleOf;
using image_checks::scanCode128;
using image_checks::textOf;

// Paints logical pixels left <= x < right, top <= y < bottom of an image
// made by filledLike, clipped to it.
inline void paintBlock(QImage& image, int left, int top, int right, int bottom, QRgb color)
{
    const int scale = scaleOf(image);
    const QRect block = QRect(QPoint(left * scale, top * scale), QPoint(right * scale - 1, bottom * scale - 1))
                            .intersected(image.rect());
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) image.setPixel(x, y, color);
    }
}

// The bars of a module string drawn module by module from `left`, as runs
// [start, end) in logical x.
struct Bar {
    int start;
    int end;
};

inline std::vector<Bar> barsOf(const std::string& modules, int left, int moduleWidth)
{
    std::vector<Bar> bars;
    for (std::size_t j = 0; j < modules.size(); ++j) {
        if (modules[j] != 'b') continue;
        const int start = left + static_cast<int>(j) * moduleWidth;
        if (!bars.empty() && bars.back().end == start) {
            bars.back().end = start + moduleWidth;
        } else {
            bars.push_back({start, start + moduleWidth});
        }
    }
    return bars;
}

// What a canvas showing `before` everywhere looks like after black bars
// over top <= y < bottom.
inline QImage expectedBars(const QImage& like, QRgb before, const std::vector<Bar>& bars, int top, int bottom)
{
    QImage image = filledLike(like, before);
    for (const Bar& bar : bars) paintBlock(image, bar.start, top, bar.end, bottom, qRgb(0, 0, 0));
    return image;
}

}  // namespace canvas_test
