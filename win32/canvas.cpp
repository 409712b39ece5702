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

bool Win32Canvas::create(HWND parent, int x, int y, int width, int height, int scale, COLORREF background)
{
    registerClass();
    width_ = width;
    height_ = height;
    scale_ = std::max(1, scale);
    background_ = pixelOf(background);
    window_ = ::CreateWindowExW(0, canvasClass, L"", WS_CHILD | WS_VISIBLE, x * scale_, y * scale_, width * scale_,
                                height * scale_, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window_) return false;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Canvas::windowProc));
    makeFont();
    return makeImage();
}

void Win32Canvas::makeFont()
{
    if (font_) ::DeleteObject(font_);
    // The default GUI font at this scale, in a face that has the Chinese
    // glyphs of the refusal messages.
    LOGFONTW face = defaultGuiFont();
    face.lfHeight *= scale_;
    face.lfCharSet = GB2312_CHARSET;
    face.lfQuality = NONANTIALIASED_QUALITY;
    font_ = ::CreateFontIndirectW(&face);
}

bool Win32Canvas::makeImage()
{
    const int deviceWidth = width_ * scale_;
    const int deviceHeight = height_ * scale_;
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
    return memory_ != nullptr;
}

void Win32Canvas::rescale(int x, int y, int scale)
{
    scale = std::max(1, scale);
    if (scale == scale_ || !window_) return;
    // Each layout pixel keeps its colour: sample the old image at its
    // top-left device pixel.
    const int oldScale = scale_;
    const std::vector<std::uint32_t> old(bits_,
                                         bits_ + static_cast<std::size_t>(width_ * oldScale) * height_ * oldScale);
    scale_ = scale;
    makeImage();
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column) {
            const std::uint32_t pixel =
                old[static_cast<std::size_t>(row * oldScale) * width_ * oldScale + column * oldScale];
            fill(column, row, column + 1, row + 1, pixel);
        }
    }
    makeFont();
    ::MoveWindow(window_, x * scale_, y * scale_, width_ * scale_, height_ * scale_, TRUE);
    ::InvalidateRect(window_, nullptr, FALSE);
}

void Win32Canvas::fill(long long left, long long top, long long right, long long bottom, std::uint32_t color)
{
    const long long deviceWidth = static_cast<long long>(width_) * scale_;
    const long long deviceHeight = static_cast<long long>(height_) * scale_;
    const long long x1 = std::clamp<long long>(left * scale_, 0, deviceWidth);
    const long long x2 = std::clamp<long long>(right * scale_, 0, deviceWidth);
    const long long y1 = std::clamp<long long>(top * scale_, 0, deviceHeight);
    const long long y2 = std::clamp<long long>(bottom * scale_, 0, deviceHeight);
    if (x1 >= x2 || y1 >= y2) return;
    for (long long y = y1; y < y2; ++y) {
        std::uint32_t* const row = bits_ + y * deviceWidth;
        std::fill(row + x1, row + x2, color);
    }
}

void Win32Canvas::show(long long left, long long top, long long right, long long bottom)
{
    const long long x1 = std::clamp<long long>(left, 0, width_) * scale_;
    const long long x2 = std::clamp<long long>(right, 0, width_) * scale_;
    const long long y1 = std::clamp<long long>(top, 0, height_) * scale_;
    const long long y2 = std::clamp<long long>(bottom, 0, height_) * scale_;
    if (x1 >= x2 || y1 >= y2) return;
    const RECT area{static_cast<LONG>(x1), static_cast<LONG>(y1), static_cast<LONG>(x2), static_cast<LONG>(y2)};
    ::InvalidateRect(window_, &area, FALSE);
    // On the screen before the operation returns.
    ::UpdateWindow(window_);
}

void Win32Canvas::clear()
{
    fill(0, 0, width_, height_, background_);
    textPosition_ = POINT{0, 0};
    show(0, 0, width_, height_);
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

void Win32Canvas::writeLine(const Text& text)
{
    const HGDIOBJ oldFont = ::SelectObject(memory_, font_);
    ::SetBkMode(memory_, TRANSPARENT);
    ::SetTextColor(memory_, RGB(0, 0, 0));
    ::SetTextAlign(memory_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SIZE letterW{};
    ::GetTextExtentPoint32W(memory_, L"W", 1, &letterW);
    const int x = textPosition_.x;
    int y = textPosition_.y;
    for (std::string_view line : textLines(text)) {
        int height = letterW.cy;
        if (!line.empty()) {
            const std::wstring wide = toWide(line);
            SIZE size{};
            ::GetTextExtentPoint32W(memory_, wide.c_str(), static_cast<int>(wide.size()), &size);
            height = size.cy;
            ::TextOutW(memory_, x * scale_, y * scale_, wide.c_str(), static_cast<int>(wide.size()));
        }
        // Heights measured in device pixels, the position kept in layout
        // pixels.
        y += (height + scale_ - 1) / scale_ + 2;
    }
    ::GdiFlush();
    ::SelectObject(memory_, oldFont);
    textPosition_ = POINT{x, y};
    show(0, 0, width_, height_);
}

std::uint32_t Win32Canvas::devicePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ * scale_ || y >= height_ * scale_) return 0;
    return bits_[static_cast<std::size_t>(y) * width_ * scale_ + x] & 0xffffff;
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
            ::BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, canvas->memory_,
                     area.left, area.top, SRCCOPY);
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}
