#include "win32/laid_out_window.h"

#include "win32/wide.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace {

HBRUSH faceBrush()
{
    static const HBRUSH brush = ::CreateSolidBrush(faceColor());
    return brush;
}

HBRUSH whiteBrush() { return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)); }

COLORREF colorOf(Rgb color) { return RGB(color.red, color.green, color.blue); }

// The default GUI font's face at a character height (0: its own height),
// in layout pixels, at its real size for the DPI.
HFONT makeFont(int characterHeight, bool bold, int dpi)
{
    LOGFONTW face = defaultGuiFont();
    face.lfHeight = scaledFontHeight(characterHeight > 0 ? -characterHeight : face.lfHeight, dpi);
    face.lfWidth = 0;
    face.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    // A face with the Chinese glyphs of the captions.
    face.lfCharSet = GB2312_CHARSET;
    return ::CreateFontIndirectW(&face);
}

DWORD styleOf(const ControlLayout& row)
{
    DWORD style = WS_CHILD | (row.visible ? WS_VISIBLE : 0) | (row.enabled ? 0 : WS_DISABLED);
    switch (row.kind) {
    case ControlKind::label:
        return style | SS_NOPREFIX | SS_CENTERIMAGE | (row.alignment == TextAlignment::centre ? SS_CENTER : SS_LEFT);
    case ControlKind::pushButton: return style | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
    case ControlKind::radioButton: return style | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_LEFT | BS_VCENTER;
    case ControlKind::editBox: return style | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    default: return style;
    }
}

const wchar_t* classOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::label: return L"STATIC";
    case ControlKind::editBox: return L"EDIT";
    default: return L"BUTTON";
    }
}

DeviceRect placeOf(const ControlLayout& row, int dpi) { return scaledRect(row.x, row.y, row.width, row.height, dpi); }

void placeControls(LaidOutWindow& laidOut)
{
    const std::span<const ControlLayout> rows = laidOut.layout->controls;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlLayout& row = rows[i];
        if (row.kind == ControlKind::openFileDialog) continue;
        const DeviceRect place = placeOf(row, laidOut.dpi);
        if (row.kind == ControlKind::canvas) {
            laidOut.canvas.rescale(place, laidOut.dpi);
            continue;
        }
        ::MoveWindow(laidOut.controls[i], place.left, place.top, place.width(), place.height(), TRUE);
        if (laidOut.fonts[i]) ::DeleteObject(laidOut.fonts[i]);
        laidOut.fonts[i] = makeFont(row.fontHeight, row.bold, laidOut.dpi);
        ::SendMessageW(laidOut.controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(laidOut.fonts[i]), TRUE);
    }
}

// A disabled edit box keeps black text on white: the system would draw its
// text grey whatever colour the window asks for.
LRESULT CALLBACK editBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT && !::IsWindowEnabled(edit)) {
        PAINTSTRUCT paint{};
        const HDC dc = ::BeginPaint(edit, &paint);
        RECT area{};
        ::GetClientRect(edit, &area);
        ::FillRect(dc, &area, whiteBrush());
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0));
        const HGDIOBJ oldFont = ::SelectObject(dc, font);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkMode(dc, TRANSPARENT);
        const DWORD margins = static_cast<DWORD>(::SendMessageW(edit, EM_GETMARGINS, 0, 0));
        area.left += LOWORD(margins);
        area.right -= HIWORD(margins);
        const int length = ::GetWindowTextLengthW(edit);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowTextW(edit, text.data(), length + 1);
        ::DrawTextW(dc, text.c_str(), length, &area, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
        ::SelectObject(dc, oldFont);
        ::EndPaint(edit, &paint);
        return 0;
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

DeviceRect clientAreaOf(const WindowLayout& layout, int dpi)
{
    return scaledRect(0, 0, layout.clientWidth, layout.clientHeight, dpi);
}

SIZE outerSizeOf(const WindowLayout& layout, int dpi, DWORD style)
{
    const DeviceRect client = clientAreaOf(layout, dpi);
    RECT frame{0, 0, client.width(), client.height()};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// Sizes the window at (x, y) so that its client area is the layout's at its
// DPI: the frame is measured rather than assumed, since its metrics may be
// those of another DPI than the window's.
void fitClientArea(const LaidOutWindow& laidOut, int x, int y, SIZE outer)
{
    const DeviceRect wanted = clientAreaOf(*laidOut.layout, laidOut.dpi);
    ::SetWindowPos(laidOut.window, nullptr, x, y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    ::GetClientRect(laidOut.window, &client);
    const int extraWidth = wanted.width() - client.right;
    const int extraHeight = wanted.height() - client.bottom;
    if (extraWidth == 0 && extraHeight == 0) return;
    ::SetWindowPos(laidOut.window, nullptr, x, y, outer.cx + extraWidth, outer.cy + extraHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// The DPI of the monitor the window is on: GetDpiForWindow where the system
// has it (Windows 10 from 1607), else `fallback`, the system's DPI.
int windowDpi(HWND window, int fallback)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : fallback;
}

constexpr DWORD frameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

}  // namespace

LaidOutWindow::~LaidOutWindow()
{
    for (HFONT font : fonts) {
        if (font) ::DeleteObject(font);
    }
}

COLORREF faceColor()
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const int light = (GetRValue(face) * 299 + GetGValue(face) * 587 + GetBValue(face) * 114) / 1000;
    return light >= 192 ? face : RGB(240, 240, 240);
}

LOGFONTW defaultGuiFont()
{
    LOGFONTW face{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    if (face.lfHeight == 0) face.lfHeight = -11;
    // The stock font is made for the system's DPI: back to 96 DPI, so the
    // scale applies once.
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    if (dpi > 0) face.lfHeight = ::MulDiv(face.lfHeight, 96, dpi);
    if (face.lfHeight == 0) face.lfHeight = -11;
    face.lfWidth = 0;
    return face;
}

bool registerWindowClass(const wchar_t* className, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = faceBrush();
    windowClass.lpszClassName = className;
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool createLaidOutWindow(LaidOutWindow& laidOut, const WindowLayout& layout, const wchar_t* className, void* self)
{
    laidOut.layout = &layout;
    const HDC screen = ::GetDC(nullptr);
    const int systemDpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    laidOut.dpi = systemDpi > 0 ? systemDpi : 96;

    SIZE outer = outerSizeOf(layout, laidOut.dpi, frameStyle);
    // Centred on the whole screen, by integer division.
    int x = (::GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
    laidOut.window = ::CreateWindowExW(WS_EX_APPWINDOW, className, toWide(layout.title).c_str(), frameStyle, x, y,
                                       outer.cx, outer.cy, nullptr, nullptr, ::GetModuleHandleW(nullptr), self);
    if (!laidOut.window) return false;
    // The monitor it went to may have another DPI than the system's (which
    // stays that of the primary monitor when the user logged on).
    const int dpi = windowDpi(laidOut.window, laidOut.dpi);
    if (dpi != laidOut.dpi) {
        laidOut.dpi = dpi;
        outer = outerSizeOf(layout, dpi, frameStyle);
        x = (::GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
        y = (::GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
    }
    fitClientArea(laidOut, x, y, outer);

    laidOut.controls.assign(layout.controls.size(), nullptr);
    laidOut.fonts.assign(layout.controls.size(), nullptr);
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlLayout& row = layout.controls[i];
        if (row.kind == ControlKind::openFileDialog) continue;
        const DeviceRect place = placeOf(row, laidOut.dpi);
        if (row.kind == ControlKind::canvas) {
            if (!laidOut.canvas.create(laidOut.window, place, row.width, row.height, laidOut.dpi, faceColor())) {
                return false;
            }
            laidOut.controls[i] = laidOut.canvas.window();
            continue;
        }
        const HWND control = ::CreateWindowExW(
            row.sunkenBorder ? WS_EX_CLIENTEDGE : 0, classOf(row.kind), toWide(row.caption).c_str(), styleOf(row),
            place.left, place.top, place.width(), place.height(), laidOut.window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), ::GetModuleHandleW(nullptr), nullptr);
        if (!control) return false;
        laidOut.controls[i] = control;
        laidOut.fonts[i] = makeFont(row.fontHeight, row.bold, laidOut.dpi);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(laidOut.fonts[i]), FALSE);
        if (row.kind == ControlKind::radioButton && row.checked) ::SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        if (row.kind == ControlKind::editBox) {
            ::SendMessageW(control, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
            ::SetWindowSubclass(control, editBoxProc, 1, 0);
        }
    }
    return true;
}

bool handleLayoutMessage(LaidOutWindow& laidOut, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const HWND control = reinterpret_cast<HWND>(lParam);
        const auto found = std::find(laidOut.controls.begin(), laidOut.controls.end(), control);
        if (found == laidOut.controls.end()) return false;
        const ControlLayout& row = laidOut.layout->controls[static_cast<std::size_t>(found - laidOut.controls.begin())];
        if (row.kind == ControlKind::editBox) {
            // Black on white, enabled or not.
            ::SetTextColor(dc, RGB(0, 0, 0));
            ::SetBkColor(dc, RGB(255, 255, 255));
            result = reinterpret_cast<LRESULT>(whiteBrush());
            return true;
        }
        ::SetTextColor(dc, colorOf(row.textColor));
        ::SetBkColor(dc, faceColor());
        result = reinterpret_cast<LRESULT>(faceBrush());
        return true;
    }
    case WM_DPICHANGED: {
        const int dpi = LOWORD(wParam) > 0 ? LOWORD(wParam) : 96;
        // The client area at the new DPI, at the place the system suggests.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        RECT place{};
        ::GetWindowRect(laidOut.window, &place);
        if (suggested) place = *suggested;
        const bool changed = dpi != laidOut.dpi;
        laidOut.dpi = dpi;
        fitClientArea(laidOut, place.left, place.top, outerSizeOf(*laidOut.layout, dpi, frameStyle));
        if (changed) {
            placeControls(laidOut);
            if (laidOut.redraw) laidOut.redraw();
        }
        result = 0;
        return true;
    }
    default: return false;
    }
}
