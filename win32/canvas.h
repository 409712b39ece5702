#pragma once

#include "base/text.h"
#include "render/color.h"
#include "win32/dpi_scale.h"
#include "win32/gdi.h"
#include "win32/win32_api.h"

#include <cstdint>
#include <optional>

// The drawing surface of a window: a child window that paints from an
// off-screen DIB, so covering or minimising the window loses nothing; only
// clear() blanks it. Painting replaces pixels.
//
// The image is held in device pixels at the monitor's real ratio (its DPI
// over 96, fractional ones included), as the Linux canvas holds it: the
// canvas's width and height times the ratio, rounded down. The operations
// take whole pixels of the layout; a rectangle covers the device pixels
// between its edges times the ratio, rounded down. devicePixels() paints on
// the device pixels themselves, where the drawing routine lays the bars of a
// barcode, so every module is a whole number of device pixels.
class Win32Canvas {
public:
    Win32Canvas() = default;
    Win32Canvas(const Win32Canvas&) = delete;
    Win32Canvas& operator=(const Win32Canvas&) = delete;
    ~Win32Canvas();

    // The canvas in device pixels: sizes, ratio and the two rectangle
    // operations, with the canvas's brush. For one drawing: valid until the
    // canvas is shown at another ratio.
    class DevicePixels {
    public:
        int width() const { return canvas_->deviceWidth_; }
        int height() const { return canvas_->deviceHeight_; }
        double ratio() const { return canvas_->ratio_; }
        void setBrushColor(Rgb color) { canvas_->setBrushColor(color); }
        // As the canvas's own, with an outline of one device pixel.
        void drawRectangle(int left, int top, int right, int bottom);
        void fillRectangle(int left, int top, int right, int bottom);

    private:
        friend class Win32Canvas;
        explicit DevicePixels(Win32Canvas& canvas) : canvas_(&canvas) {}
        Win32Canvas* canvas_;
    };
    DevicePixels devicePixels() { return DevicePixels(*this); }

    // The child window at `place` (device pixels of the parent's client
    // area), width x height layout pixels, on a monitor of `dpi`.
    bool create(HWND parent, const DeviceRect& place, int width, int height, int dpi, COLORREF background);
    // The window to `place`; at another DPI (the window moved to a monitor
    // of another scale) the image is made anew at the new ratio, blank, and
    // whoever drew on it draws again.
    void rescale(const DeviceRect& place, int dpi);

    HWND window() const { return window_; }

    int width() const { return width_; }
    int height() const { return height_; }
    void setBrushColor(Rgb color) { brushColor_ = color; }
    Rgb brushColor() const { return brushColor_; }
    void clear();
    void drawRectangle(int left, int top, int right, int bottom);
    void fillRectangle(int left, int top, int right, int bottom);
    // Writes text at the text position, one line per CR LF, CR or LF, in the
    // default GUI font at its device size, and moves the position (layout
    // pixels) below it: the font's height at 96 DPI + 2 per line, whatever
    // the ratio.
    void writeLine(const Text& text);
    POINT textPosition() const { return textPosition_; }

    // The pixel at device (x, y), as 0x00RRGGBB; for tests.
    std::uint32_t devicePixel(int x, int y) const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool makeImage();
    // Fills left <= x < right, top <= y < bottom (layout pixels), clipped.
    void fill(long long left, long long top, long long right, long long bottom, std::uint32_t color);
    // The same in device pixels.
    void fillDevice(long long left, long long top, long long right, long long bottom, std::uint32_t color);
    // Shows the part of a rectangle (layout pixels) inside the canvas.
    void show(long long left, long long top, long long right, long long bottom);
    // The same in device pixels.
    void showDevice(long long left, long long top, long long right, long long bottom);

    HWND window_ = nullptr;
    // The image, selected into the memory DC while the canvas lives;
    // destroyed in the reverse order: the selection undone, the image
    // deleted, then the DC.
    MemoryDc memory_;
    Bitmap image_;
    std::optional<Selection> imageSelected_;
    std::uint32_t* bits_ = nullptr;
    Font font_;
    Brush backgroundBrush_;
    int lineHeight_ = 0;  // of the font at 96 DPI, layout pixels
    int width_ = 0;
    int height_ = 0;
    int dpi_ = 96;
    double ratio_ = 1;
    int deviceWidth_ = 0;
    int deviceHeight_ = 0;
    std::uint32_t background_ = 0;
    Rgb brushColor_ = white;
    POINT textPosition_{0, 0};
};
