/*
 * Builds the two canvases' context menus and carries out their commands from program-wide state.
 * mainCanvasSymbol and batchCanvasSymbol turn the main text, or the batch window's shown line,
 * into what the canvas shows at its place in the layout. The menus enable copy and save only when
 * that answer is a symbol and not a refusal. pictureCommand asks the same question again before it
 * copies or saves, so a disabled item does nothing.
 */
#include "app/canvas_menu.h"

#include "app/globals.h"
#include "app/layout.h"
#include "app/texts.h"

namespace {

// canvasRow is a row index from the window's control enum, such as mainCanvas1; it must name the
// canvas row, because its x, width and height are taken as the canvas's place.
CanvasPlace placeOf(const WindowLayout& window, int canvasRow, double ratio)
{
    const ControlLayout& canvas = window.controls[static_cast<std::size_t>(canvasRow)];
    return CanvasPlace{window.clientWidth, canvas.x, canvas.width, canvas.height, ratio};
}

// A blank canvas (nullopt) and a refusal drawn in place of the bars both count as no symbol.
bool showsSymbol(const std::optional<ShownSymbol>& shown) { return shown && !shown->refusal; }

}  // namespace

// A front end that leaves canvasRatio empty gets 1.0, one device pixel per pixel.
double canvasRatioOf(const PictureFrontEnd& frontEnd) { return frontEnd.canvasRatio ? frontEnd.canvasRatio() : 1.0; }

void pictureCommand(const PictureFrontEnd& frontEnd, CanvasCommand command, const std::optional<ShownSymbol>& shown)
{
    // Each command is checked on its own, so exportAll and pasteList fall through and do nothing
    // here.
    if (!showsSymbol(shown)) return;
    if (command == CanvasCommand::copyBarcode) copyBarcode(frontEnd, *shown);
    if (command == CanvasCommand::saveBarcode) saveBarcode(frontEnd, *shown);
}

bool batchFileLoaded()
{
    const BatchWindowState& state = globals().batchWindow;
    // A pasted list counts as loaded even while no file name has been confirmed in the dialog.
    return state.pastedList || compareText(state.dialogFileName, "") != 0;
}

CanvasPlace mainCanvasPlace(double ratio) { return placeOf(mainWindowLayout, mainCanvas1, ratio); }

CanvasPlace batchCanvasPlace(double ratio) { return placeOf(batchWindowLayout, batchCanvas1, ratio); }

std::optional<ShownSymbol> mainCanvasSymbol(double ratio)
{
    const Globals& values = globals();
    // An empty text leaves the canvas blank.
    if (compareText(values.mainText, "") == 0) return std::nullopt;
    return symbolAsShown(values.mainText, values.mainCodeSet, mainCanvasPlace(ratio));
}

std::optional<ShownSymbol> batchCanvasSymbol(double ratio)
{
    const std::optional<Text>& line = globals().batchWindow.shownLine;
    // No line has been drawn yet, so the canvas is blank; the batch canvas is always drawn in set
    // A.
    if (!line) return std::nullopt;
    return symbolAsShown(*line, codeSetA, batchCanvasPlace(ratio));
}

std::vector<CanvasMenuItem> mainCanvasMenu()
{
    // Whether a text is drawn or refused does not depend on the ratio.
    const bool shown = showsSymbol(mainCanvasSymbol(1));
    return {{CanvasCommand::copyBarcode, texts::copyBarcode, shown},
            {CanvasCommand::saveBarcode, texts::saveBarcode, shown}};
}

std::vector<CanvasMenuItem> batchCanvasMenu()
{
    // Ratio 1, as in the main menu: whether the line is refused does not depend on it.
    const bool shown = showsSymbol(batchCanvasSymbol(1));
    return {{CanvasCommand::copyBarcode, texts::copyBarcode, shown},
            {CanvasCommand::saveBarcode, texts::saveBarcode, shown},
            {CanvasCommand::exportAll, texts::exportAll, batchFileLoaded()},
            {CanvasCommand::pasteList, texts::pasteList, true}};
}
