// The bar columns the Linux program draws for a text: the windows' drawing
// routine with its quiet zone, built for this machine, on a surface of the
// canvas's size. Prints the black runs of a row as client-area columns,
// "left-right" (right exclusive), or the refusal when it refuses.
//
//   bar_columns TEXT CLIENT_WIDTH CANVAS_X CANVAS_WIDTH CANVAS_HEIGHT
#include "render/quiet_zone.h"
#include "symbology/symbol_table.h"
#include "tests/support/recording_surface.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 6) return 2;
    createSymbolTable();
    loadSymbolTable();
    Text text = argv[1];
    const int clientWidth = std::atoi(argv[2]);
    const int canvasX = std::atoi(argv[3]);
    test_support::RecordingSurface surface(std::atoi(argv[4]), std::atoi(argv[5]));
    Text message;
    if (!drawBarcodeWithQuietZone(surface, text, codeSetA, clientWidth, canvasX, &message)) {
        std::printf("refused\n");
        return 0;
    }
    const int row = surface.height() / 2;
    bool inBar = false;
    for (int x = 0; x <= surface.width(); ++x) {
        const bool black = x < surface.width() && surface.pixel(x, row) == ::black;
        if (black && !inBar) std::printf("%d-", canvasX + x);
        if (!black && inBar) std::printf("%d ", canvasX + x);
        inBar = black;
    }
    std::printf("\n");
    return 0;
}
