#include "win32/canvas.h"

#include "render/rectangle.h"
#include "render/text_lines.h"
#include "win32/laid_out_window.h"
#include "win32/wide.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t canvasClass[] = L"Quobix7Canvas";

std::uint32_t pixelOf(Rgb color)
{
    return (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) | color.blue;
}

std::uint32_t pixelOf(COLORREF color)
{
    return (std::uint32_t{GetRValue(color)} << 16) | (std::uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}

void registerClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = canvasClass;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

Win32Canvas::~Win32Canvas()
{
    if (window_ && ::IsWindow(window_)) ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    if (memory_) {
        ::SelectObject(memory_, oldImage_);
        ::DeleteDC(memory_);
    }
    if (image_) ::DeleteObject(image_);
    if (font_) ::DeleteObject(font_);
}

bool Win32Canvas::create(HWND parent, const DeviceRect& place, int width, int height, int dpi, COLORREF background)
{
    registerClass();
    width_ = width;
    height_ = height;
    dpi_ = dpi > 0 ? dpi : 96;
    ratio_ = ratioForDpi(dpi_);
    background_ = pixelOf(background);
    window_ = ::CreateWindowExW(0, canvasClass, L"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.width(),
                                place.height(), parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window_) return false;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Canvas::windowProc));
    if (!makeImage()) return false;
    // The line height is the layout's: the font as it is at 96 DPI.
    const HFONT layoutFont = [] {
        LOGFONTW face = defaultGuiFont();
        face.lfCharSet = GB2312_CHARSET;
        return ::CreateFontIndirectW(&face);
    }();
    const HGDIOBJ oldFont = ::SelectObject(memory_, layoutFont);
    SIZE letterW{};
    ::GetTextExtentPoint32W(memory_, L"W", 1, &letterW);
    ::SelectObject(memory_, oldFont);
    ::DeleteObject(layoutFont);
    lineHeight_ = letterW.cy;
    makeFont();
    return true;
}

void Win32Canvas::makeFont()
{
    if (font_) ::DeleteObject(font_);
    // The default GUI font at its real size for the ratio, in a face that
    // has the Chinese glyphs of the refusal messages.
    LOGFONTW face = defaultGuiFont();
    face.lfHeight = scaledFontHeight(face.lfHeight, dpi_);
    face.lfCharSet = GB2312_CHARSET;
    face.lfQuality = NONANTIALIASED_QUALITY;
    font_ = ::CreateFontIndirectW(&face);
}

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
    const HBITMAP fresh = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!fresh) return false;
    auto* freshBits = static_cast<std::uint32_t*>(bits);
    std::fill(freshBits, freshBits + static_cast<std::size_t>(deviceWidth) * deviceHeight, background_);
    if (!memory_) {
        memory_ = ::CreateCompatibleDC(nullptr);
        oldImage_ = ::SelectObject(memory_, fresh);
    } else {
        ::SelectObject(memory_, fresh);
    }
    if (image_) ::DeleteObject(image_);
    image_ = fresh;
    bits_ = freshBits;
    deviceWidth_ = deviceWidth;
    deviceHeight_ = deviceHeight;
    return memory_ != nullptr;
}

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
    makeFont();
    textPosition_ = POINT{0, 0};
    ::InvalidateRect(window_, nullptr, FALSE);
}

void Win32Canvas::fill(long long left, long long top, long long right, long long bottom, std::uint32_t color)
{
    fillDevice(toDevicePixels(left, ratio_), toDevicePixels(top, ratio_), toDevicePixels(right, ratio_),
               toDevicePixels(bottom, ratio_), color);
}

void Win32Canvas::fillDevice(long long left, long long top, long long right, long long bottom, std::uint32_t color)
{
    const long long x1 = std::clamp<long long>(left, 0, deviceWidth_);
    const long long x2 = std::clamp<long long>(right, 0, deviceWidth_);
    const long long y1 = std::clamp<long long>(top, 0, deviceHeight_);
    const long long y2 = std::clamp<long long>(bottom, 0, deviceHeight_);
    if (x1 >= x2 || y1 >= y2) return;
    for (long long y = y1; y < y2; ++y) {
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
    if (!outlinedArea(left, top, right, bottom, area)) return;
    fill(area.inside.left, area.inside.top, area.inside.right, area.inside.bottom, pixelOf(brushColor_));
    const std::uint32_t pen = pixelOf(black);
    for (const PixelArea& edge : area.pen) fill(edge.left, edge.top, edge.right, edge.bottom, pen);
    show(area.whole.left, area.whole.top, area.whole.right, area.whole.bottom);
}

void Win32Canvas::fillRectangle(int left, int top, int right, int bottom)
{
    const PixelArea area = filledArea(left, top, right, bottom);
    fill(area.left, area.top, area.right, area.bottom, pixelOf(brushColor_));
    show(area.left, area.top, area.right, area.bottom);
}

void Win32Canvas::DevicePixels::drawRectangle(int left, int top, int right, int bottom)
{
    OutlinedArea area;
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

void Win32Canvas::writeLine(const Text& text)
{
    const HGDIOBJ oldFont = ::SelectObject(memory_, font_);
    ::SetBkMode(memory_, TRANSPARENT);
    ::SetTextColor(memory_, RGB(0, 0, 0));
    ::SetTextAlign(memory_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    const int x = textPosition_.x;
    int y = textPosition_.y;
    for (std::string_view line : textLines(text)) {
        if (!line.empty()) {
            const std::wstring wide = toWide(line);
            ::TextOutW(memory_, toDevicePixels(x, ratio_), toDevicePixels(y, ratio_), wide.c_str(),
                       static_cast<int>(wide.size()));
        }
        y += lineHeight_ + 2;
    }
    ::GdiFlush();
    ::SelectObject(memory_, oldFont);
    textPosition_ = POINT{x, y};
    show(0, 0, width_, height_);
}

std::uint32_t Win32Canvas::devicePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= deviceWidth_ || y >= deviceHeight_) return 0;
    return bits_[static_cast<std::size_t>(y) * deviceWidth_ + x] & 0xffffff;
}

LRESULT CALLBACK Win32Canvas::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* canvas = reinterpret_cast<Win32Canvas*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the image covers everything
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC screen = ::BeginPaint(window, &paint);
        if (canvas && canvas->memory_) {
            const RECT& area = paint.rcPaint;
            // The image is the window's layout size times the ratio, rounded
            // down; a device column or row the window has beyond it shows
            // the background.
            const LONG right = std::min<LONG>(area.right, canvas->deviceWidth_);
            const LONG bottom = std::min<LONG>(area.bottom, canvas->deviceHeight_);
            if (right > area.left && bottom > area.top) {
                ::BitBlt(screen, area.left, area.top, right - area.left, bottom - area.top, canvas->memory_, area.left,
                         area.top, SRCCOPY);
            }
            if (right < area.right || bottom < area.bottom) {
                const HBRUSH background = ::CreateSolidBrush(RGB(
                    (canvas->background_ >> 16) & 0xff, (canvas->background_ >> 8) & 0xff, canvas->background_ & 0xff));
                const RECT beside{right, area.top, area.right, area.bottom};
                const RECT below{area.left, bottom, area.right, area.bottom};
                if (right < area.right) ::FillRect(screen, &beside, background);
                if (bottom < area.bottom) ::FillRect(screen, &below, background);
                ::DeleteObject(background);
            }
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}
