#pragma once

#include "base/text.h"
#include "render/color.h"
#include "render/messages.h"
#include "symbology/encoder.h"

// Folds `text` to half-width in place, checks it against the code set and
// either paints the bars of its symbol on the canvas or writes why it cannot
// and returns false. A bound passed as 0 means its default: left and top 0,
// right the canvas width, bottom its height.
//
// Canvas is any surface with width(), height(), setBrushColor(Rgb),
// drawRectangle(l, t, r, b), fillRectangle(l, t, r, b) and
// writeLine(const Text&): the window's widget, or an image in tests.
template <typename Canvas>
bool drawBarcode(Canvas& canvas, Text& text, CodeSet codeSet = codeSetA, int left = 0, int top = 0, int right = 0,
                 int bottom = 0, Text* message = nullptr)
{
    auto refuse = [&](const char* reason) {
        if (message) *message = reason;
        canvas.writeLine(Text(reason));
        return false;
    };

    text = toHalfWidth(text);
    const int length = textLength(text);
    for (int i = 1; i <= length; ++i) {
        if (charCode(text, i) < 0) return refuse(messages::noChinese);
    }

    codeSet = codeSetFacts(codeSet).codeSet;
    switch (codeSet) {
    case codeSetC:
        if (length == 0) return refuse(messages::setCDigitsOnly);
        for (int i = 1; i <= length; ++i) {
            const int code = charCode(text, i);
            if (code < '0' || code > '9') return refuse(messages::setCDigitsOnly);
        }
        if (length % 2 != 0) return refuse(messages::setCEvenLength);
        break;
    case codeSetB:
        for (int i = 1; i <= length; ++i) {
            const int code = charCode(text, i);
            if (code < 32 || code > 126) return refuse(messages::outsideSetB);
        }
        break;
    default:
        // Set A has control characters but no lower case: 96..126 are refused.
        for (int i = 1; i <= length; ++i) {
            const int code = charCode(text, i);
            if (code < 32 || code > 95) return refuse(messages::outsideSetA);
        }
        break;
    }

    if (right == 0) right = canvas.width();
    if (bottom == 0) bottom = canvas.height();
    canvas.setBrushColor(black);

    const ModuleString modules = encodeModules(text, codeSet);
    const long long moduleCount = static_cast<long long>(modules.size());
    // Integer division truncates toward zero, as the module width must.
    const long long moduleWidth = (static_cast<long long>(right) - left) / moduleCount;
    if (moduleWidth < 1) return refuse(messages::canvasTooNarrow);

    for (long long j = 0; j < moduleCount; ++j) {
        if (modules[static_cast<std::size_t>(j)] != 'b') continue;
        const int x1 = static_cast<int>(left + j * moduleWidth);
        const int x2 = static_cast<int>(left + (j + 1) * moduleWidth);
        canvas.drawRectangle(x1, top, x2, bottom);
        canvas.fillRectangle(x1, top, x2, bottom);
    }
    return true;
}
