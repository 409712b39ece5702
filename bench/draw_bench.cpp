// What one keystroke in the main window costs: clear the canvas and draw the
// barcode of the longest text that fits it (26 characters on 328 pixels, one
// pixel per module, about 160 bar modules, each a drawRectangle and a
// fillRectangle). The goal is well under 200 us per call. The same on a
// screen of 150 %, where the canvas is 492 x 120 device pixels and the bars
// are laid on them: two offscreen screens side by side, one at each ratio.

#include "render/draw_barcode.h"
#include "symbology/symbol_table.h"
#include "ui/canvas.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// 26 characters of set A, mixed so that bars and spaces vary.
const Text longestMainText = "QUOBIX 7 CODE-128 #42/AZ09";

// The main window's canvas, shown on the screen of `ratio` device pixels per
// pixel.
Canvas* makeCanvas(double ratio)
{
    auto* made = new Canvas;
    made->setFixedSize(328, 80);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() != ratio) continue;
        made->setScreen(screen);
        made->move(screen->geometry().topLeft() + QPoint(40, 40));
    }
    made->show();
    return made;
}

Canvas& mainCanvas()
{
    static Canvas* canvas = makeCanvas(1);
    return *canvas;
}

Canvas& scaledCanvas()
{
    static Canvas* canvas = makeCanvas(1.5);
    return *canvas;
}

void drawLongestTextOn(benchmark::State& state, Canvas& canvas, double ratio)
{
    if (canvas.devicePixelRatioF() != ratio) {
        state.SkipWithError("the canvas is not at the ratio asked for");
        return;
    }
    for (auto _ : state) {
        Text text = longestMainText;
        canvas.clear();
        // Not const: benchmark 1.8 and later deprecate DoNotOptimize of a
        // const value.
        bool drawn = drawBarcode(canvas, text, codeSetA);
        benchmark::DoNotOptimize(drawn);
        if (!drawn) state.SkipWithError("the text was refused");
    }
}

void drawLongestText(benchmark::State& state) { drawLongestTextOn(state, mainCanvas(), 1); }
BENCHMARK(drawLongestText)->Unit(benchmark::kMicrosecond);

void drawLongestTextAt150(benchmark::State& state) { drawLongestTextOn(state, scaledCanvas(), 1.5); }
BENCHMARK(drawLongestTextAt150)->Unit(benchmark::kMicrosecond);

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
    // Two screens side by side, the second at 150 %.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return EXIT_FAILURE;
    file.write(R"({"screens": [
        {"name": "plain", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96},
        {"name": "scaled", "x": 1024, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCREEN_SCALE_FACTORS", "plain=1;scaled=1.5");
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
