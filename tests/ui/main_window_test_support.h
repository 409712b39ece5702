#pragma once

// Helpers shared by the main window tests: the program's start-up values,
// reference canvases drawn directly to compare the window's canvas with,
// pixel comparison and the Code 128 reader.

#include "ui/canvas.h"
#include "render/draw_barcode.h"
#include "symbol_placement.h"
#include "symbology/symbol_table.h"
#include "tests/support/image_checks.h"
#include "tests/support/program_start.h"
#include "app/globals.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace main_window_test {

using image_checks::bytes;
using image_checks::filledLike;
using image_checks::firstDifference;
using image_checks::hasInk;
using image_checks::lineHeight;
using image_checks::scanCode128;
using image_checks::textOf;
using test_support::startLikeTheProgram;

// A main window as start-up shows it, once it is on the screen; null when it
// never shows.
inline std::unique_ptr<MainWindow> shownMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window;
}

inline std::unique_ptr<Canvas> clearedCanvas(QSize size)
{
    auto canvas = std::make_unique<Canvas>();
    canvas->resize(size);
    canvas->clear();
    return canvas;
}

// A fresh canvas of `size`, cleared, with `text` drawn in code set A where
// the main window places it.
inline QImage referenceDrawing(QSize size, const Text& text)
{
    symbol_placement::WindowGeometry window = symbol_placement::mainWindow;
    window.canvasSize = size;
    return symbol_placement::expectedSymbol(window, text, codeSetA);
}

// A fresh canvas of `size`, cleared, with one message line written.
inline QImage referenceMessage(QSize size, const char* message)
{
    auto canvas = clearedCanvas(size);
    canvas->writeLine(Text(message));
    return canvas->image();
}

inline QImage blank(QSize size) { return clearedCanvas(size)->image(); }

}  // namespace main_window_test
