#pragma once

#include "base/text.h"
#include "render/color.h"
#include "win32/win32_api.h"

#include <cstdint>

// The drawing surface of a window: a child window that paints from an
// off-screen DIB, so covering or minimising the window loses nothing; only
// clear() blanks it. Painting replaces pixels. Every operation takes whole
// pixels of the layout; at a scale of n (the monitor's DPI over 96, rounded
// to a whole number) each is n x n device pixels, so bars stay whole device
// pixels wide.
class Win32Canvas {
public:
    Win32Canvas() = default;
    Win32Canvas(const Win32Canvas&) = delete;
    Win32Canvas& operator=(const Win32Canvas&) = delete;
    ~Win32Canvas();

    // The child window at (x, y), width x height layout pixels, times scale.
    bool create(HWND parent, int x, int y, int width, int height, int scale, COLORREF background);
    // A new scale (the window moved to a monitor of another DPI): the image
    // is kept, each pixel becoming scale x scale device pixels.
    void rescale(int x, int y, int scale);

    HWND window() const { return window_; }

    int width() const { return width_; }
    int height() const { return height_; }
    void setBrushColor(Rgb color) { brushColor_ = color; }
    Rgb brushColor() const { return brushColor_; }
    void clear();
    void drawRectangle(int left, int top, int right, int bottom);
    void fillRectangle(int left, int top, int right, int bottom);
    void writeLine(const Text& text);
    POINT textPosition() const { return textPosition_; }

    // The pixel at device (x, y), as 0x00RRGGBB; for tests.
    std::uint32_t devicePixel(int x, int y) const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool makeImage();
    void fill(long long left, long long top, long long right, long long bottom, std::uint32_t color);
    void show(long long left, long long top, long long right, long long bottom);
    void makeFont();

    HWND window_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP image_ = nullptr;
    HGDIOBJ oldImage_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    HFONT font_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int scale_ = 1;
    std::uint32_t background_ = 0;
    Rgb brushColor_ = white;
    POINT textPosition_{0, 0};
};
