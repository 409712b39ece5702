#pragma once

// A top-level window built from its layout (app/layout.h): the fixed frame,
// centred on the screen, and one control per row in creation (and Tab)
// order, at the monitor's DPI (win32/dpi_scale.h): edges and fonts scaled by
// the real ratio, 1.25 at 120 DPI, 1.5 at 144 DPI.

#include "app/layout.h"
#include "win32/canvas.h"
#include "win32/gdi.h"
#include "win32/win32_api.h"

#include <functional>
#include <vector>

struct LaidOutWindow {
    const WindowLayout* layout = nullptr;
    HWND window = nullptr;
    std::vector<HWND> controls;   // one per row; the dialog's row stays null
    std::vector<Font> fonts;      // one per row; none for the canvas and the dialog
    std::vector<Rgb> textColors;  // one per row: the layout's, or what setTextColor gave it
    Win32Canvas canvas;
    int dpi = 96;
    // Draws the canvas again from what it shows (not its old pixels), after
    // the window has been laid out at another DPI; may be empty.
    std::function<void()> redraw;

    LaidOutWindow() = default;
    LaidOutWindow(const LaidOutWindow&) = delete;
    LaidOutWindow& operator=(const LaidOutWindow&) = delete;

    HWND control(int row) const { return controls[static_cast<std::size_t>(row)]; }
};

// Creates the window of `layout` with class `className` (registered by the
// caller with faceBrush as background), centred on the screen on the outer
// size its frame measures (centredOnScreen), its controls and canvas; `self`
// is passed as the creation parameter.
bool createLaidOutWindow(LaidOutWindow& laidOut, const WindowLayout& layout, const wchar_t* className, void* self);

// Draws the text of the control of `row` in `color` from now on.
void setTextColor(LaidOutWindow& laidOut, int row, Rgb color);

// WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN and WM_DPICHANGED of a
// laid-out window; true when handled, with the result. A new DPI lays the
// window out again at it, at the place the system suggests, and redraws.
bool handleLayoutMessage(LaidOutWindow& laidOut, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
