#pragma once

#include "app/barcode_pictures.h"
#include "app/canvas_menu.h"

#include <QPoint>

#include <functional>
#include <vector>

class Canvas;
class QMessageBox;
class QWidget;

// The Qt side of the pictures (app/barcode_pictures.h): the clipboard, the
// save and folder dialogs, the question box, the progress dialog and the
// canvases' context menu.

// A PictureFrontEnd for `window`, whose canvas is `canvas`, with the
// window's own message box.
PictureFrontEnd pictureFrontEnd(QWidget* window, Canvas* canvas,
                                std::function<void(const Text& text, int style)> showMessage);

// Shows the context menu of `items` at `globalPosition` and, when the user
// chooses an item, calls `chosen` with its command.
void showCanvasMenu(QWidget* parent, const QPoint& globalPosition, const std::vector<CanvasMenuItem>& items,
                    const std::function<void(CanvasCommand)>& chosen);

// Ctrl+C in the box copies its title, text and buttons as plain text, as a
// box of Windows does: what it says can be pasted into a mail or a report.
void copyWithCtrlC(QMessageBox& box);
