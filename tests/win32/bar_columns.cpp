// The bar columns the Linux program draws for a text: the windows' drawing
// routine with its quiet zone, built for this machine, on a canvas of the
// canvas's size shown at RATIO (1 when not given) device pixels per pixel.
// Prints the black runs of a device row as client-area device columns,
// "left-right" (right exclusive), or the refusal when it refuses.
//
//   bar_columns TEXT CLIENT_WIDTH CANVAS_X CANVAS_WIDTH CANVAS_HEIGHT [RATIO]
#include "render/quiet_zone.h"
#include "symbology/symbol_table.h"
#include "tests/support/scaled_canvas.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 6 && argc != 7) return 2;
    createSymbolTable();
    loadSymbolTable();
    Text text = argv[1];
    const int clientWidth = std::atoi(argv[2]);
    const int canvasX = std::atoi(argv[3]);
    const double ratio = argc == 7 ? std::atof(argv[6]) : 1.0;
    test_support::ScaledCanvas canvas(std::atoi(argv[4]), std::atoi(argv[5]), ratio);
    Text message;
    if (!drawBarcodeWithQuietZone(canvas, text, codeSetA, clientWidth, canvasX, &message)) {
        std::printf("refused\n");
        return 0;
    }
    const test_support::RecordingSurface& surface = canvas.device;
    // The canvas's device x in the client area: its layout x times the
    // ratio, rounded down, as the window is placed.
    const int deviceX = toDevicePixels(canvasX, ratio);
    const int row = surface.height() / 2;
    bool inBar = false;
    for (int x = 0; x <= surface.width(); ++x) {
        const bool black = x < surface.width() && surface.pixel(x, row) == ::black;
        if (black && !inBar) std::printf("%d-", deviceX + x);
        if (!black && inBar) std::printf("%d ", deviceX + x);
        inBar = black;
    }
    std::printf("\n");
    return 0;
}
