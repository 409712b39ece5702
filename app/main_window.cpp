#include "app/main_window.h"

#include "app/globals.h"

MainWindowDrawing mainTextChanged(const Text& editText, bool radio1Checked, bool radio2Checked)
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
