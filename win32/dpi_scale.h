#pragma once

// The layout (app/layout.h) on a monitor of a given DPI, in device pixels:
// arithmetic only, no window. 96 DPI is the layout itself; 120 DPI (125 %)
// makes every layout pixel 1.25 device pixels, 144 DPI 1.5, and so on.
//
// Edges, not sizes, are scaled: each edge goes to its length from the
// client area's origin times the ratio, rounded down (toDevicePixels, the
// rule the drawing routine places the bars by). So controls that touch in
// the layout touch on the device, none overlaps another, and the canvas and
// the client area are exactly where the drawing routine reckons them.

#include "render/device_pixels.h"

// Device pixels per layout pixel at `dpi`; a DPI that is not positive
// counts as 96.
inline double ratioForDpi(int dpi) { return dpi > 0 ? dpi / 96.0 : 1.0; }

// A rectangle in device pixels; right and bottom exclusive.
struct DeviceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// The layout rectangle at (x, y), width x height, at `dpi`.
inline DeviceRect scaledRect(int x, int y, int width, int height, int dpi)
{
    const double ratio = ratioForDpi(dpi);
    const long long right = static_cast<long long>(x) + width;
    const long long bottom = static_cast<long long>(y) + height;
    return DeviceRect{toDevicePixels(x, ratio), toDevicePixels(y, ratio), toDevicePixels(right, ratio),
                      toDevicePixels(bottom, ratio)};
}

// A font's height in layout pixels (negative: a character height, as
// LOGFONT has it) at its real size for `dpi`: times the ratio, to the
// nearest pixel, halves away from zero; a height that is not zero stays at
// least one pixel.
inline int scaledFontHeight(int height, int dpi)
{
    if (dpi <= 0) dpi = 96;
    const long long magnitude =
        (static_cast<long long>(height < 0 ? -static_cast<long long>(height) : height) * dpi + 48) / 96;
    const long long kept = height != 0 && magnitude == 0 ? 1 : magnitude;
    const long long clamped = kept > 0x7fffffff ? 0x7fffffff : kept;
    return static_cast<int>(height < 0 ? -clamped : clamped);
}
