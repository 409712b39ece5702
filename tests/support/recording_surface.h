#pragma once

// A drawing surface without Qt for drawBarcode: an image of RGB pixels that
// records every call made on it, in order, and paints the rectangles it is
// given in the brush colour, clipped to the image.

#include "base/text.h"
#include "render/color.h"

#include <cstddef>
#include <vector>

namespace test_support {

struct Rectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// One call on the surface: the brush colour of a brush call, and of a
// draw or fill call the colour it painted in.
struct SurfaceCall {
    enum Kind { width, height, brush, draw, fill, write };

    Kind kind;
    Rgb color{};
    Rectangle rectangle{};
    Text text;
};

class RecordingSurface {
public:
    RecordingSurface(int width, int height, Rgb background = white)
        : imageWidth(width),
          imageHeight(height),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background)
    {}

    int width() const
    {
        calls.push_back({SurfaceCall::width, {}, {}, {}});
        return imageWidth;
    }

    int height() const
    {
        calls.push_back({SurfaceCall::height, {}, {}, {}});
        return imageHeight;
    }

    void setBrushColor(Rgb color)
    {
        brushColor = color;
        calls.push_back({SurfaceCall::brush, color, {}, {}});
    }

    void drawRectangle(int left, int top, int right, int bottom)
    {
        paint(SurfaceCall::draw, {left, top, right, bottom});
    }

    void fillRectangle(int left, int top, int right, int bottom)
    {
        paint(SurfaceCall::fill, {left, top, right, bottom});
    }

    void writeLine(const Text& text) { calls.push_back({SurfaceCall::write, {}, {}, text}); }

    Rgb pixel(int x, int y) const { return pixels[index(x, y)]; }

    // How many of the calls were of this kind.
    std::size_t count(SurfaceCall::Kind kind) const
    {
        std::size_t n = 0;
        for (const SurfaceCall& call : calls) n += call.kind == kind ? 1 : 0;
        return n;
    }

    const int imageWidth;
    const int imageHeight;
    std::vector<Rgb> pixels;
    Rgb brushColor = white;
    mutable std::vector<SurfaceCall> calls;

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(imageWidth) + static_cast<std::size_t>(x);
    }

    void paint(SurfaceCall::Kind kind, Rectangle r)
    {
        calls.push_back({kind, brushColor, r, {}});
        // Clipped to the image; rows or columns out of order paint nothing.
        const int x1 = r.left < 0 ? 0 : r.left;
        const int x2 = r.right > imageWidth ? imageWidth : r.right;
        const int y1 = r.top < 0 ? 0 : r.top;
        const int y2 = r.bottom > imageHeight ? imageHeight : r.bottom;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) pixels[index(x, y)] = brushColor;
        }
    }
};

}  // namespace test_support
