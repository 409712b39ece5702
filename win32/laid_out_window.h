#pragma once

// A top-level window built from its layout (app/layout.h): the fixed frame,
// centred on the screen, and one control per row in creation (and Tab)
// order, at a whole-number scale of the monitor's DPI.

#include "app/layout.h"
#include "win32/canvas.h"
#include "win32/win32_api.h"

#include <vector>

struct LaidOutWindow {
    const WindowLayout* layout = nullptr;
    HWND window = nullptr;
    std::vector<HWND> controls;  // one per row; the dialog's row stays null
    std::vector<HFONT> fonts;    // one per row, or null
    Win32Canvas canvas;
    int scale = 1;

    LaidOutWindow() = default;
    LaidOutWindow(const LaidOutWindow&) = delete;
    LaidOutWindow& operator=(const LaidOutWindow&) = delete;
    ~LaidOutWindow();

    HWND control(int row) const { return controls[static_cast<std::size_t>(row)]; }
};

// The light face colour of windows, labels and canvases: the system's
// colour of dialog faces, or a light grey when the system's is dark (the
// quiet zone of a barcode must be light).
COLORREF faceColor();

// The default GUI font of the system as it would be at 96 DPI.
LOGFONTW defaultGuiFont();

// The whole-number scale for a DPI: 96 is 1, 144 and more 2, and so on.
int scaleForDpi(int dpi);

// Registers a window class of the program's frame with this procedure.
bool registerWindowClass(const wchar_t* className, WNDPROC procedure);

// Creates the window of `layout` with class `className`, centred, its
// controls and canvas; `self` is passed as the creation parameter.
bool createLaidOutWindow(LaidOutWindow& laidOut, const WindowLayout& layout, const wchar_t* className, void* self);

// WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN and WM_DPICHANGED of a
// laid-out window; true when handled, with the result.
bool handleLayoutMessage(LaidOutWindow& laidOut, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
