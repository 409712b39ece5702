#include "app/main_window.h"

#include "app/globals.h"

CanvasDrawing mainTextChanged(const Text& editText, bool radio1Checked, bool radio2Checked)
{
    Globals& values = globals();
    values.mainText = editText;
    if (compareText(values.mainText, "") == 0) return {};
    const CodeSet codeSet = radio1Checked ? codeSetA : radio2Checked ? codeSetB : codeSetC;
    // The folding is drawBarcode's first step; the edit box keeps what the
    // user typed.
    values.mainText = toHalfWidth(values.mainText);
    values.mainCodeSet = codeSet;
    return {true, codeSet, values.mainText};
}

void openOrRaiseBatchWindow(const MainFrontEnd& frontEnd)
{
    // A window that has closed is no longer the open one, even while its
    // front end still waits to destroy it.
    if (globals().batchWindow.window == 0) {
        frontEnd.createBatchWindow();
    } else if (frontEnd.batchWindowMinimised()) {
        frontEnd.restoreBatchWindow();
    } else {
        frontEnd.activateBatchWindow();
    }
}

void mainCanvasCommand(const MainFrontEnd& frontEnd, CanvasCommand command)
{
    pictureCommand(frontEnd.pictures, command, mainCanvasSymbol(canvasRatioOf(frontEnd.pictures)));
}

void openFileInBatchWindow(const MainFrontEnd& frontEnd, const Text& path)
{
    openOrRaiseBatchWindow(frontEnd);
    if (globals().batchWindow.window != 0 && frontEnd.loadInBatchWindow) frontEnd.loadInBatchWindow(path);
}

Text pastedMainText(const Text& clipboardText)
{
    std::size_t end = clipboardText.size();
    while (end > 0 && (clipboardText[end - 1] == '\r' || clipboardText[end - 1] == '\n')) --end;
    return clipboardText.substr(0, end);
}
