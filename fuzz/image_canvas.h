#pragma once

// A canvas without Qt for fuzzing drawBarcode: an image of RGB pixels that
// records every call and checks each rectangle as it arrives against the bars
// the target worked out beforehand.

#include "fuzz/fuzz_support.h"
#include "render/color.h"

#include <vector>

namespace fuzz {

struct Rectangle {
    int left;
    int top;
    int right;
    int bottom;

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

struct ImageCanvas {
    ImageCanvas(int width, int height, Rgb background)
        : imageWidth(width), imageHeight(height),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background)
    {
    }

    int width() const
    {
        ++propertyReads;
        return imageWidth;
    }

    int height() const
    {
        ++propertyReads;
        return imageHeight;
    }

    void setBrushColor(Rgb color)
    {
        brushColor = color;
        ++brushChanges;
    }

    void drawRectangle(int left, int top, int right, int bottom) { paint({left, top, right, bottom}); }

    void fillRectangle(int left, int top, int right, int bottom) { paint({left, top, right, bottom}); }

    void writeLine(const Text& text) { lines.push_back(text); }

    Rgb pixel(int x, int y) const { return pixels[index(x, y)]; }

    const int imageWidth;
    const int imageHeight;
    std::vector<Rgb> pixels;
    Rgb brushColor = white;
    int brushChanges = 0;
    mutable int propertyReads = 0;
    std::vector<Text> lines;

    // Set by the target before the call: the bounds as drawBarcode must
    // complete them, and every bar module in order. Each bar comes as a
    // drawRectangle and a fillRectangle of the same block.
    Rectangle bounds{};
    std::vector<Rectangle> expectedBars;
    std::size_t paintCalls = 0;

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(imageWidth) + static_cast<std::size_t>(x);
    }

    void paint(Rectangle r)
    {
        // No more bars than the module string holds (none on a refusal).
        const std::size_t bar = paintCalls / 2;
        FUZZ_CHECK(bar < expectedBars.size());
        // Normalised: a module is at least one pixel wide, and the rows are
        // the caller's own bounds, in order whenever the caller's were.
        FUZZ_CHECK(r.left < r.right);
        FUZZ_CHECK(r.top == bounds.top && r.bottom == bounds.bottom);
        FUZZ_CHECK(bounds.left <= r.left && r.right <= bounds.right);
        FUZZ_CHECK(r == expectedBars[bar]);
        FUZZ_CHECK(brushColor == black);
        ++paintCalls;

        // Clip to the image; rows out of order paint nothing here.
        const int x1 = r.left < 0 ? 0 : r.left;
        const int x2 = r.right > imageWidth ? imageWidth : r.right;
        const int y1 = r.top < 0 ? 0 : r.top;
        const int y2 = r.bottom > imageHeight ? imageHeight : r.bottom;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) pixels[index(x, y)] = brushColor;
        }
    }
};

}  // namespace fuzz
