#pragma once

// The context menu of the two canvases, without a toolkit: its items in
// order, with their state now, and what each does.
//
// How a front end uses it: on a right-click on a canvas it builds its menu
// from mainCanvasMenu() or batchCanvasMenu(), an item a row in order, with
// the row's text and state, and forwards the chosen item's command to the
// window's routine: mainCanvasCommand (main_window.h) or batchCanvasCommand
// (batch_window.h). Ctrl+C in the batch window, where no edit box takes the
// key, forwards copyBarcode, and Ctrl+V pasteList.

#include "app/barcode_pictures.h"

#include <vector>

enum class CanvasCommand { copyBarcode, saveBarcode, exportAll, pasteList };

struct CanvasMenuItem {
    CanvasCommand command;
    const char* text;  // GBK, from texts.h
    bool enabled;
};

// 复制条码 and 保存条码图片…, enabled while the main canvas shows a symbol:
// not while it is blank or shows a refusal.
std::vector<CanvasMenuItem> mainCanvasMenu();

// 复制条码 and 保存条码图片…, enabled while the batch canvas shows a symbol,
// then 导出全部条码…, enabled once a file or a pasted list has been loaded in
// the window, then 粘贴条码清单, always enabled (an empty clipboard says so).
std::vector<CanvasMenuItem> batchCanvasMenu();

// Where each window's canvas sits, from its layout, on a screen of `ratio`
// device pixels per pixel.
CanvasPlace mainCanvasPlace(double ratio);
CanvasPlace batchCanvasPlace(double ratio);

// What the main canvas shows now, and what the batch canvas shows: nothing
// while it is blank.
std::optional<ShownSymbol> mainCanvasSymbol(double ratio);
std::optional<ShownSymbol> batchCanvasSymbol(double ratio);

// Copy or save of what a canvas shows; nothing when it shows no symbol, and
// for any other command.
void pictureCommand(const PictureFrontEnd& frontEnd, CanvasCommand command, const std::optional<ShownSymbol>& shown);

// Whether a file or a pasted list has been loaded in the open batch window:
// what it steps through and exports (a pasted list counts as a file).
bool batchFileLoaded();

// The canvas's ratio as the front end tells it, 1 when it does not.
double canvasRatioOf(const PictureFrontEnd& frontEnd);
