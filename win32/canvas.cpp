/*
 * An off-screen drawing surface: a 32-bit top-down DIB section selected into a memory DC.
 * Rectangles are written straight into its pixel memory and text is drawn into it with GDI;
 * WM_PAINT then copies it to the child window. Layout coordinates pass through toDevicePixels with
 * the current ratio, while the DevicePixels view skips that step. create must succeed before any
 * drawing, because it makes the window, the image and the fonts. Each drawing call writes its
 * pixels first, then invalidates and updates the area it touched so the change is on screen when
 * the call returns.
 */
#include "win32/canvas.h"

#include "render/rectangle.h"
#include "render/text_lines.h"
#include "win32/system_look.h"
#include "win32/wide.h"
#include "win32/window_class.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Used both to register the class and to create the window, so both calls must use this same name.
constexpr wchar_t canvasClass[] = L"Quobix7Canvas";

// Packs the colour as 0x00RRGGBB, which is the memory order blue, green, red, unused of a BI_RGB
// pixel; for example red 0x12, green 0x34, blue 0x56 gives 0x00123456.
std::uint32_t pixelOf(Rgb color)
{
    return (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) | color.blue;
}

// A COLORREF holds 0x00BBGGRR, so its channels are reordered rather than the value copied:
// 0x00563412 becomes 0x00123456.
std::uint32_t pixelOf(COLORREF color)
{
    return (std::uint32_t{GetRValue(color)} << 16) | (std::uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}

}  // namespace

// Only a window that still exists is unbound from this canvas; a child already destroyed along
// with its parent needs nothing.
Win32Canvas::~Win32Canvas()
{
    if (window_ && ::IsWindow(window_)) unbindObject(window_);
}

bool Win32Canvas::create(HWND parent, const DeviceRect& place, int width, int height, int dpi, COLORREF background)
{
    if (!registerWindowClass(canvasClass, &Win32Canvas::windowProc, nullptr)) return false;
    width_ = width;
    height_ = height;
    // A DPI that is not positive counts as 96, as ratioForDpi also treats it, so dpi_ always holds
    // a usable value.
    dpi_ = dpi > 0 ? dpi : 96;
    ratio_ = ratioForDpi(dpi_);
    // The background is kept twice: as a DIB pixel for fills, and as a GDI brush for the part of a
    // paint area that lies beyond the image.
    background_ = pixelOf(background);
    backgroundBrush_.reset(::CreateSolidBrush(background));
    // Passing this as the creation parameter is what objectOf receives through lParam to tie the
    // window to this canvas.
    window_ = ::CreateWindowExW(0, canvasClass, L"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.width(),
                                place.height(), parent, nullptr, ::GetModuleHandleW(nullptr), this);
    // makeImage reads width_, height_, ratio_ and background_, so these must be set before it is
    // called.
    if (!window_ || !memory_.get() || !makeImage()) return false;
    // The line height is the layout's: the font as it is at 96 DPI.
    const Font layoutFont = makeGuiFont(0, false, 96);
    SIZE letterW{};
    {
        // The font is selected only inside this block, so the measurement uses it and the DC is
        // left without it before the device-size font is made.
        const Selection selected(memory_.get(), layoutFont.get());
        ::GetTextExtentPoint32W(memory_.get(), L"W", 1, &letterW);
    }
    lineHeight_ = letterW.cy;
    // The default GUI font at its real size for the ratio, in a face that
    // has the Chinese glyphs of the refusal messages.
    font_ = makeGuiFont(0, false, dpi_, NONANTIALIASED_QUALITY);
    return true;
}

// Builds the new DIB first and swaps it in only once it exists, so if creation fails the old image
// and bits_ stay in use. Example: 300 x 100 layout pixels at 120 DPI (ratio 1.25) give 375 x 125
// device pixels; a size of zero still gives one pixel.
bool Win32Canvas::makeImage()
{
    const int deviceWidth = std::max(1, toDevicePixels(width_, ratio_));
    const int deviceHeight = std::max(1, toDevicePixels(height_, ratio_));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = deviceWidth;
    info.bmiHeader.biHeight = -deviceHeight;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // No DC is passed, since with DIB_RGB_COLORS none is needed; bits receives the pixel memory,
    // which belongs to the bitmap.
    Bitmap fresh(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!fresh) return false;
    auto* freshBits = static_cast<std::uint32_t*>(bits);
    // Every pixel starts as the background colour, so a new image, including one made after a
    // rescale, shows the background.
    std::fill(freshBits, freshBits + static_cast<std::size_t>(deviceWidth) * deviceHeight, background_);
    // The old image out of the DC before it is deleted.
    imageSelected_.reset();
    // bits_ changes together with the image it belongs to, and deviceWidth_ with it, because
    // fillDevice and devicePixel use deviceWidth_ as the row length of bits_.
    image_ = std::move(fresh);
    imageSelected_.emplace(memory_.get(), image_.get());
    bits_ = freshBits;
    deviceWidth_ = deviceWidth;
    deviceHeight_ = deviceHeight;
    return true;
}

// The window moves on every call; the image, the font and the text position change only when the
// DPI changes.
void Win32Canvas::rescale(const DeviceRect& place, int dpi)
{
    if (!window_) return;
    ::MoveWindow(window_, place.left, place.top, place.width(), place.height(), TRUE);
    dpi = dpi > 0 ? dpi : 96;
    if (dpi == dpi_) return;
    // Not the old pixels stretched: bars stretched by 1.2 or 1.5 would be
    // uneven. The owner draws what it showed anew.
    dpi_ = dpi;
    ratio_ = ratioForDpi(dpi_);
    makeImage();
    font_ = makeGuiFont(0, false, dpi_, NONANTIALIASED_QUALITY);
    // The image is blank again, so text restarts at the top.
    textPosition_ = POINT{0, 0};
    ::InvalidateRect(window_, nullptr, FALSE);
}

// Each edge is converted on its own, so neighbouring layout rectangles share a device edge: at
// ratio 1.25, 0..3 maps to 0..3 and 3..5 maps to 3..6, with no gap and no overlap.
void Win32Canvas::fill(long long left, long long top, long long right, long long bottom, std::uint32_t color)
{
    fillDevice(toDevicePixels(left, ratio_), toDevicePixels(top, ratio_), toDevicePixels(right, ratio_),
               toDevicePixels(bottom, ratio_), color);
}

void Win32Canvas::fillDevice(long long left, long long top, long long right, long long bottom, std::uint32_t color)
{
    // Clamping every edge to the image keeps writes inside bits_. An inverted rectangle, or one
    // wholly outside the image, writes nothing; left -5 and right 10 on an image 8 wide fill
    // columns 0 to 7.
    const long long x1 = std::clamp<long long>(left, 0, deviceWidth_);
    const long long x2 = std::clamp<long long>(right, 0, deviceWidth_);
    const long long y1 = std::clamp<long long>(top, 0, deviceHeight_);
    const long long y2 = std::clamp<long long>(bottom, 0, deviceHeight_);
    if (x1 >= x2 || y1 >= y2) return;
    for (long long y = y1; y < y2; ++y) {
        // Rows are deviceWidth_ pixels with no padding, since 32-bit rows are already
        // DWORD-aligned; the index is a long long product, so it does not overflow int.
        std::uint32_t* const row = bits_ + y * deviceWidth_;
        std::fill(row + x1, row + x2, color);
    }
}

void Win32Canvas::show(long long left, long long top, long long right, long long bottom)
{
    showDevice(toDevicePixels(left, ratio_), toDevicePixels(top, ratio_), toDevicePixels(right, ratio_),
               toDevicePixels(bottom, ratio_));
}

void Win32Canvas::showDevice(long long left, long long top, long long right, long long bottom)
{
    // Clamped like fillDevice, so only part of the image is invalidated; FALSE asks for no erase,
    // because WM_PAINT covers the whole area anyway.
    const long long x1 = std::clamp<long long>(left, 0, deviceWidth_);
    const long long x2 = std::clamp<long long>(right, 0, deviceWidth_);
    const long long y1 = std::clamp<long long>(top, 0, deviceHeight_);
    const long long y2 = std::clamp<long long>(bottom, 0, deviceHeight_);
    if (x1 >= x2 || y1 >= y2) return;
    const RECT area{static_cast<LONG>(x1), static_cast<LONG>(y1), static_cast<LONG>(x2), static_cast<LONG>(y2)};
    ::InvalidateRect(window_, &area, FALSE);
    // On the screen before the operation returns.
    ::UpdateWindow(window_);
}

// Blanks the whole image and rewinds the text position, so the next writeLine starts at the top
// left.
void Win32Canvas::clear()
{
    fillDevice(0, 0, deviceWidth_, deviceHeight_, background_);
    textPosition_ = POINT{0, 0};
    ::InvalidateRect(window_, nullptr, FALSE);
    ::UpdateWindow(window_);
}

void Win32Canvas::drawRectangle(int left, int top, int right, int bottom)
{
    OutlinedArea area;
    // When outlinedArea returns false, nothing is drawn or shown. The inside gets the brush colour
    // and the edges are drawn in black over it, whatever the brush; the whole area is then shown
    // at once.
    if (!outlinedArea(left, top, right, bottom, area)) return;
    fill(area.inside.left, area.inside.top, area.inside.right, area.inside.bottom, pixelOf(brushColor_));
    const std::uint32_t pen = pixelOf(black);
    for (const PixelArea& edge : area.pen) fill(edge.left, edge.top, edge.right, edge.bottom, pen);
    show(area.whole.left, area.whole.top, area.whole.right, area.whole.bottom);
}

void Win32Canvas::fillRectangle(int left, int top, int right, int bottom)
{
    // No outline and no early return, unlike drawRectangle.
    const PixelArea area = filledArea(left, top, right, bottom);
    fill(area.left, area.top, area.right, area.bottom, pixelOf(brushColor_));
    show(area.left, area.top, area.right, area.bottom);
}

void Win32Canvas::DevicePixels::drawRectangle(int left, int top, int right, int bottom)
{
    OutlinedArea area;
    // The areas go to fillDevice and showDevice unchanged, so every coordinate here is already a
    // device pixel and the outline is one device pixel wide.
    if (!outlinedArea(left, top, right, bottom, area)) return;
    Win32Canvas& canvas = *canvas_;
    canvas.fillDevice(area.inside.left, area.inside.top, area.inside.right, area.inside.bottom,
                      pixelOf(canvas.brushColor_));
    const std::uint32_t pen = pixelOf(black);
    for (const PixelArea& edge : area.pen) canvas.fillDevice(edge.left, edge.top, edge.right, edge.bottom, pen);
    canvas.showDevice(area.whole.left, area.whole.top, area.whole.right, area.whole.bottom);
}

void Win32Canvas::DevicePixels::fillRectangle(int left, int top, int right, int bottom)
{
    const PixelArea area = filledArea(left, top, right, bottom);
    canvas_->fillDevice(area.left, area.top, area.right, area.bottom, pixelOf(canvas_->brushColor_));
    canvas_->showDevice(area.left, area.top, area.right, area.bottom);
}

// Draws with GDI into the memory DC that holds the DIB, then shows the whole canvas, since the
// text's extent is not measured. x stays fixed; y advances in layout pixels and each line's origin
// is converted with the ratio. Example: with lineHeight_ 13 at 144 DPI, lines sit at layout y 0,
// 15 and 30, which are device y 0, 22 and 45.
void Win32Canvas::writeLine(const Text& text)
{
    const HDC memory = memory_.get();
    const int x = textPosition_.x;
    int y = textPosition_.y;
    {
        // TRANSPARENT leaves the pixels between glyph strokes as they were; the text is always
        // black.
        const Selection selected(memory, font_.get());
        ::SetBkMode(memory, TRANSPARENT);
        ::SetTextColor(memory, RGB(0, 0, 0));
        ::SetTextAlign(memory, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        for (std::string_view line : textLines(text)) {
            // An empty line draws nothing but still advances y, so a blank line in the text leaves
            // a gap.
            if (!line.empty()) {
                const std::wstring wide = toWide(line);
                ::TextOutW(memory, toDevicePixels(x, ratio_), toDevicePixels(y, ratio_), wide.c_str(),
                           static_cast<int>(wide.size()));
            }
            y += lineHeight_ + 2;
        }
        ::GdiFlush();
    }
    // GdiFlush above ensures the glyphs are in the DIB's memory before fillDevice or devicePixel
    // next touches bits_ directly.
    textPosition_ = POINT{x, y};
    show(0, 0, width_, height_);
}

std::uint32_t Win32Canvas::devicePixel(int x, int y) const
{
    // Outside the image the result is 0, the same as a black pixel; the mask keeps only the colour
    // channels, whatever the top byte holds.
    if (x < 0 || y < 0 || x >= deviceWidth_ || y >= deviceHeight_) return 0;
    return bits_[static_cast<std::size_t>(y) * deviceWidth_ + x] & 0xffffff;
}

LRESULT CALLBACK Win32Canvas::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The result is null until the canvas is bound; a paint at that point still goes through
    // PaintDc and draws nothing.
    auto* canvas = objectOf<Win32Canvas>(window, message, lParam);
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the image covers everything
    case WM_PAINT: {
        const PaintDc paint(window);
        if (!canvas || !canvas->image_) return 0;
        const RECT& area = paint.area();
        // The image is the window's layout size times the ratio, rounded
        // down; a device column or row the window has beyond it shows the
        // background.
        const LONG right = std::min<LONG>(area.right, canvas->deviceWidth_);
        const LONG bottom = std::min<LONG>(area.bottom, canvas->deviceHeight_);
        if (right > area.left && bottom > area.top) {
            ::BitBlt(paint.get(), area.left, area.top, right - area.left, bottom - area.top, canvas->memory_.get(),
                     area.left, area.top, SRCCOPY);
        }
        // Example: an image 375 wide in a window 376 wide; a paint area of 0..376 copies columns
        // 0..374 and fills column 375 with the background brush.
        const RECT beside{right, area.top, area.right, area.bottom};
        const RECT below{area.left, bottom, area.right, area.bottom};
        if (right < area.right) ::FillRect(paint.get(), &beside, canvas->backgroundBrush_.get());
        if (bottom < area.bottom) ::FillRect(paint.get(), &below, canvas->backgroundBrush_.get());
        return 0;
    }
    default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}
