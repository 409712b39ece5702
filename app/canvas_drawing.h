#pragma once

// What a window's canvas (画板1) shows, and the one redraw of both windows:
// clear the canvas, then draw the text with the quiet zone where the
// window's layout places the canvas. The behaviour layer decides the
// drawing (mainTextChanged, the batch window's redraw); a front end carries
// it out with redrawCanvas on its own canvas.

#include "app/layout.h"
#include "base/text.h"
#include "render/quiet_zone.h"
#include "symbology/code_set.h"

struct CanvasDrawing {
    // false: the canvas is only cleared and stays blank.
    bool draw = false;
    CodeSet codeSet = codeSetA;
    // As drawBarcode leaves it: folded to half-width.
    Text text;

    friend bool operator==(const CanvasDrawing&, const CanvasDrawing&) = default;
};

// Clears `canvas`, the canvas of `window`, and draws `drawing` on it
// (drawBarcodeWithQuietZone). Returns what the canvas shows now, to name it
// after for assistive tools: empty when blank, the text of the bars, or the
// refusal written in their place.
template <typename Canvas>
Text redrawCanvas(Canvas& canvas, const WindowLayout& window, const CanvasDrawing& drawing)
{
    canvas.clear();
    if (!drawing.draw) return {};
    Text text = drawing.text;
    Text message;
    const bool drawn =
        drawBarcodeWithQuietZone(canvas, text, drawing.codeSet, window.clientWidth, canvasRow(window).x, &message);
    return drawn ? text : message;
}
