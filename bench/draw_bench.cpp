// What one keystroke in the main window costs: clear the canvas and draw the
// barcode of the longest text that fits it (26 characters on 328 pixels, one
// pixel per module, about 160 bar modules, each a drawRectangle and a
// fillRectangle). The goal is well under 200 us per call.

#include "ui/canvas.h"
#include "render/draw_barcode.h"
#include "symbology/symbol_table.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// 26 characters of set A, mixed so that bars and spaces vary.
const Text longestMainText = "QUOBIX 7 CODE-128 #42/AZ09";

Canvas& mainCanvas()
{
    static Canvas* canvas = [] {
        auto* made = new Canvas;
        made->setFixedSize(328, 80);
        made->show();
        return made;
    }();
    return *canvas;
}

void drawLongestText(benchmark::State& state)
{
    Canvas& canvas = mainCanvas();
    for (auto _ : state) {
        Text text = longestMainText;
        canvas.clear();
        const bool drawn = drawBarcode(canvas, text, codeSetA);
        benchmark::DoNotOptimize(drawn);
        if (!drawn) state.SkipWithError("the text was refused");
    }
}
BENCHMARK(drawLongestText)->Unit(benchmark::kMicrosecond);

// The same, plus the repaint of the widget from the canvas image, as the
// window system would ask for it after the keystroke.
void drawLongestTextAndRepaint(benchmark::State& state)
{
    Canvas& canvas = mainCanvas();
    for (auto _ : state) {
        Text text = longestMainText;
        canvas.clear();
        benchmark::DoNotOptimize(drawBarcode(canvas, text, codeSetA));
        canvas.repaint();
    }
}
BENCHMARK(drawLongestTextAndRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    createSymbolTable();
    loadSymbolTable();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseSymbolTable();
    return EXIT_SUCCESS;
}
