#pragma once

#include <array>
#include <utility>

// What the two rectangle operations of a canvas paint, in 64 bits: the edges
// of a rectangle spanning the whole integer range are more than INT_MAX apart.
// Each part covers left <= x < right, top <= y < bottom.
struct PixelArea {
    long long left, top, right, bottom;
};

struct OutlinedArea {
    PixelArea inside;              // the brush
    std::array<PixelArea, 4> pen;  // the one-pixel black outline, four edges
    PixelArea whole;               // everything painted
};

// drawRectangle: corners in either order; the one-pixel pen runs along the
// inside of the edges, so outline and fill together cover exactly the
// rectangle. An empty rectangle paints nothing.
inline bool outlinedArea(int left, int top, int right, int bottom, OutlinedArea& area)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right == left || bottom == top) return false;
    const long long l = left, t = top, r = right, b = bottom;
    area.inside = {l + 1, t + 1, r - 1, b - 1};
    area.pen = {{{l, t, r, t + 1}, {l, b - 1, r, b}, {l, t, l + 1, b}, {r - 1, t, r, b}}};
    area.whole = {l, t, r, b};
    return true;
}

// fillRectangle: corners in either order; an empty rectangle still paints
// one column, one row or one pixel.
inline PixelArea filledArea(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const long long l = left, t = top;
    return {l, t, right == left ? l + 1 : right, bottom == top ? t + 1 : bottom};
}
