#pragma once

// The Windows side of the pictures (app/barcode_pictures.h): the clipboard,
// the save and folder dialogs, the question box, the progress window and
// the canvases' context menu.

#include "app/barcode_pictures.h"
#include "app/canvas_menu.h"
#include "win32/win32_api.h"

#include <functional>
#include <optional>
#include <vector>

// A PictureFrontEnd for the window window() (made after the front end),
// whose canvas is shown at ratio() device pixels a layout pixel, with the
// window's own message box.
PictureFrontEnd pictureFrontEnd(std::function<HWND()> window, std::function<double()> ratio,
                                std::function<void(const Text& text, int style)> showMessage);

// The context menu of `items` at the screen point `at`, owned by `owner`:
// the command of the item chosen, or nothing.
std::optional<CanvasCommand> trackCanvasMenu(HWND owner, POINT at, const std::vector<CanvasMenuItem>& items);

// COM for this thread, for the folder dialog, while it lives.
class ComApartment {
public:
    ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

private:
    bool initialised_ = false;
};
