#pragma once

// What the tests of screens at 125 to 200 % reckon with: the scale ctest
// runs them at (QT_SCALE_FACTOR), window pixels in device pixels, the size
// of a symbol in modules, and what a row of bars reads as in a failure.

#include "tests/support/image_checks.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cmath>

namespace device_pixels {

// The device pixels a pixel of a window takes, as ctest asks for them.
inline double expectedRatio() { return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); }

// Pixels of a window or canvas in device pixels, rounded down as the window
// is sized.
inline int device(int logical) { return static_cast<int>(std::floor(logical * expectedRatio() + 1e-9)); }

// The symbol of k data symbols: start, data, check (11 modules each) and the
// 13-module stop.
inline int moduleCount(int dataSymbols) { return 11 * (dataSymbols + 2) + 13; }

// A row's bars and spaces: where they start, and each one's width.
inline QString describe(const image_checks::RowElements& row)
{
    QStringList widths;
    for (int width : row.widths) widths << QString::number(width);
    return QStringLiteral("from x %1: %2").arg(row.start).arg(widths.join(QLatin1Char(' ')));
}

// Empty when the widget shows `image` pixel for pixel, unsmoothed; else
// where it does not. grab() renders the widget through its paint event at
// the screen's density. (The offscreen platform's own window grab is not
// taken here: it hands back logical pixels.)
inline QString differenceShown(QWidget& widget, const QImage& image)
{
    return image_checks::firstDifference(widget.grab().toImage().convertToFormat(QImage::Format_RGB32), image);
}

}  // namespace device_pixels
