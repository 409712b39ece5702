#pragma once

// Helpers shared by the main window tests: the program's start-up values,
// reference canvases drawn directly to compare the window's canvas with,
// pixel comparison and the Code 128 reader.

#include "render/canvas.h"
#include "render/draw_barcode.h"
#include "render/globals.h"
#include "symbology/symbol_table.h"
#include "ui/startup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace main_window_test {

// What runProgram does before it creates the main window.
inline void startLikeTheProgram()
{
    prepareApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
    initGlobals();
    loadSymbolTable();
}

// The height of one line of the canvas's text, the default GUI font.
inline int lineHeight()
{
    return QFontMetrics(QApplication::font()).height();
}

inline std::unique_ptr<Canvas> clearedCanvas(QSize size)
{
    auto canvas = std::make_unique<Canvas>();
    canvas->resize(size);
    canvas->clear();
    return canvas;
}

// A fresh canvas of `size`, cleared, with `text` drawn in code set A as the
// main window draws it.
inline QImage referenceDrawing(QSize size, const Text& text)
{
    auto canvas = clearedCanvas(size);
    Text copy = text;
    drawBarcode(*canvas, copy, codeSetA);
    return canvas->image();
}

// A fresh canvas of `size`, cleared, with one message line written.
inline QImage referenceMessage(QSize size, const char* message)
{
    auto canvas = clearedCanvas(size);
    canvas->writeLine(Text(message));
    return canvas->image();
}

inline QImage blank(QSize size)
{
    return clearedCanvas(size)->image();
}

// An image like `like`, every pixel `color`.
inline QImage filledLike(const QImage& like, QRgb color)
{
    QImage image(like.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(color);
    return image;
}

// Empty when both images hold the same pixels; otherwise where and how the
// first pixel differs.
inline QString firstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y) & RGB_MASK;
            const QRgb e = expected.pixel(x, y) & RGB_MASK;
            if (a != e) {
                return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 6, 16, QLatin1Char('0'))
                    .arg(e, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

// Whether any pixel inside the rectangle (logical pixels) differs from
// `background`.
inline bool hasInk(const QImage& image, const QRect& logical, QRgb background)
{
    const int scale = static_cast<int>(image.devicePixelRatio());
    const QRect device = QRect(logical.topLeft() * scale, logical.size() * scale).intersected(image.rect());
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if ((image.pixel(x, y) & RGB_MASK) != (background & RGB_MASK)) return true;
        }
    }
    return false;
}

// The bytes of the Code 128 symbol on a canvas image, read on a margin of
// the background colour as the window around the canvas gives it; nothing
// when no symbol is found.
inline std::optional<std::string> scanCode128(const QImage& canvasImage, QRgb background)
{
    const int margin = 20 * static_cast<int>(canvasImage.devicePixelRatio());
    const QImage grey = canvasImage.convertToFormat(QImage::Format_Grayscale8);
    QImage framed(grey.width() + 2 * margin, grey.height() + 2 * margin, QImage::Format_Grayscale8);
    framed.fill(qGray(background));
    for (int y = 0; y < grey.height(); ++y) {
        std::copy_n(grey.constScanLine(y), grey.width(), framed.scanLine(y + margin) + margin);
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode({framed.constBits(), framed.width(), framed.height(),
                                                     ZXing::ImageFormat::Lum, static_cast<int>(framed.bytesPerLine())},
                                                    hints);
    if (!result.isValid() || result.format() != ZXing::BarcodeFormat::Code128) return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A GBK text as a QByteArray, for data rows and failure messages.
inline QByteArray bytes(const Text& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline Text textOf(const QByteArray& bytes)
{
    return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace main_window_test
