#include "win32/laid_out_window.h"

#include "win32/system_look.h"
#include "win32/wide.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace {

COLORREF colorOf(Rgb color) { return RGB(color.red, color.green, color.blue); }

DWORD styleOf(const ControlLayout& row)
{
    DWORD style = WS_CHILD | (row.visible ? WS_VISIBLE : 0) | (row.enabled ? 0 : WS_DISABLED);
    switch (row.kind) {
    case ControlKind::label:
        return style | SS_NOPREFIX | SS_CENTERIMAGE |
               (row.alignment == TextAlignment::centre  ? SS_CENTER
                : row.alignment == TextAlignment::right ? SS_RIGHT
                                                        : SS_LEFT);
    case ControlKind::pushButton: return style | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
    case ControlKind::radioButton: return style | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_LEFT | BS_VCENTER;
    case ControlKind::checkBox: return style | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER;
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
        // The control lets go of the old font before it is deleted.
        Font font = makeGuiFont(row.fontHeight, row.bold, laidOut.dpi);
        ::SendMessageW(laidOut.controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        laidOut.fonts[i] = std::move(font);
    }
}

// A disabled edit box keeps black text on white: the system would draw its
// text grey whatever colour the window asks for.
LRESULT CALLBACK editBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT && !::IsWindowEnabled(edit)) {
        const PaintDc paint(edit);
        RECT area{};
        ::GetClientRect(edit, &area);
        ::FillRect(paint.get(), &area, whiteBrush());
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0));
        const Selection selected(paint.get(), font);
        ::SetTextColor(paint.get(), RGB(0, 0, 0));
        ::SetBkMode(paint.get(), TRANSPARENT);
        const DWORD margins = static_cast<DWORD>(::SendMessageW(edit, EM_GETMARGINS, 0, 0));
        area.left += LOWORD(margins);
        area.right -= HIWORD(margins);
        const int length = ::GetWindowTextLengthW(edit);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowTextW(edit, text.data(), length + 1);
        ::DrawTextW(paint.get(), text.c_str(), length, &area, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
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
    // Typed by the system's own declaration, its calling convention
    // included; FARPROC goes to it through a function type of no parameters
    // and no result, which the cast warnings accept as a go-between.
    static const auto getDpiForWindow = reinterpret_cast<decltype(&::GetDpiForWindow)>(
        reinterpret_cast<void(WINAPI*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : fallback;
}

constexpr DWORD frameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Where a window of that outer size goes: centred on the whole screen.
ScreenPoint centred(SIZE outer)
{
    return centredOnScreen(outer.cx, outer.cy,
                           {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
}

}  // namespace

bool createLaidOutWindow(LaidOutWindow& laidOut, const WindowLayout& layout, const wchar_t* className, void* self)
{
    laidOut.layout = &layout;
    laidOut.dpi = systemDpi();
    SIZE outer = outerSizeOf(layout, laidOut.dpi, frameStyle);
    ScreenPoint at = centred(outer);
    laidOut.window = ::CreateWindowExW(WS_EX_APPWINDOW, className, toWide(layout.title).c_str(), frameStyle, at.x, at.y,
                                       outer.cx, outer.cy, nullptr, nullptr, ::GetModuleHandleW(nullptr), self);
    if (!laidOut.window) return false;
    // The monitor it went to may have another DPI than the system's (which
    // stays that of the primary monitor when the user logged on).
    const int dpi = windowDpi(laidOut.window, laidOut.dpi);
    if (dpi != laidOut.dpi) {
        laidOut.dpi = dpi;
        outer = outerSizeOf(layout, dpi, frameStyle);
        at = centred(outer);
    }
    fitClientArea(laidOut, at.x, at.y, outer);

    laidOut.controls.assign(layout.controls.size(), nullptr);
    laidOut.fonts.clear();
    laidOut.fonts.resize(layout.controls.size());
    laidOut.textColors.clear();
    for (const ControlLayout& row : layout.controls) laidOut.textColors.push_back(row.textColor);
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
        laidOut.fonts[i] = makeGuiFont(row.fontHeight, row.bold, laidOut.dpi);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(laidOut.fonts[i].get()), FALSE);
        if ((row.kind == ControlKind::radioButton || row.kind == ControlKind::checkBox) && row.checked)
            ::SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        if (row.kind == ControlKind::editBox) {
            ::SendMessageW(control, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
            ::SetWindowSubclass(control, editBoxProc, 1, 0);
        }
    }
    return true;
}

void setTextColor(LaidOutWindow& laidOut, int row, Rgb color)
{
    laidOut.textColors[static_cast<std::size_t>(row)] = color;
    ::InvalidateRect(laidOut.control(row), nullptr, TRUE);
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
        const auto index = static_cast<std::size_t>(found - laidOut.controls.begin());
        const ControlLayout& row = laidOut.layout->controls[index];
        if (row.kind == ControlKind::editBox) {
            // Black on white, enabled or not.
            ::SetTextColor(dc, RGB(0, 0, 0));
            ::SetBkColor(dc, RGB(255, 255, 255));
            result = reinterpret_cast<LRESULT>(whiteBrush());
            return true;
        }
        ::SetTextColor(dc, colorOf(laidOut.textColors[index]));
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
