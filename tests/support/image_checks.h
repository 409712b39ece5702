#pragma once

// Pixel checks shared by the widget tests: images compared device pixel by
// device pixel, and the Code 128 symbol on a canvas read back with zxing-cpp.

#include "base/text.h"
#include "tests/support/zxing_options.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace image_checks {

// The height of one line of text in the default GUI font; every line that
// writeLine writes, and every empty one, moves the text position down by
// this plus 2.
inline int lineHeight() { return QFontMetrics(QApplication::font()).height(); }

inline int scaleOf(const QImage& image) { return static_cast<int>(image.devicePixelRatio()); }

// An image like `like`, every pixel `color`.
inline QImage filledLike(const QImage& like, QRgb color)
{
    QImage image(like.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(color);
    return image;
}

// Empty when both images hold the same pixels; otherwise where and how the
// first pixel differs, for a failure message.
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
                return QStringLiteral("device pixel (%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 6, 16, QLatin1Char('0'))
                    .arg(e, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

// Whether any device pixel inside the logical rectangle differs from
// `background`.
inline bool hasInk(const QImage& image, const QRect& logical, QRgb background)
{
    const int scale = scaleOf(image);
    const QRect device = QRect(logical.topLeft() * scale, logical.size() * scale).intersected(image.rect());
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if ((image.pixel(x, y) & RGB_MASK) != (background & RGB_MASK)) return true;
        }
    }
    return false;
}

// Reads the Code 128 symbol on a canvas image, set on a margin of the
// background colour as the window around the canvas gives it. The bytes the
// symbol carries, or nothing when no Code 128 symbol is found.
inline std::optional<std::string> scanCode128(const QImage& canvasImage, QRgb background, int logicalMargin = 20)
{
    const int margin = logicalMargin * scaleOf(canvasImage);
    const QImage grey = canvasImage.convertToFormat(QImage::Format_Grayscale8);
    QImage framed(grey.width() + 2 * margin, grey.height() + 2 * margin, QImage::Format_Grayscale8);
    framed.fill(qGray(background));
    for (int y = 0; y < grey.height(); ++y) {
        std::copy_n(grey.constScanLine(y), grey.width(), framed.scanLine(y + margin) + margin);
    }

    zxing_options::Options options = zxing_options::code128();
    options.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode({framed.constBits(), framed.width(), framed.height(),
                                                     ZXing::ImageFormat::Lum, static_cast<int>(framed.bytesPerLine())},
                                                    options);
    if (!result.isValid() || result.format() != ZXing::BarcodeFormat::Code128) return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// The bars and spaces along device row y of an image between device columns
// from and to (to excluded; -1 for the right edge), from the first dark
// pixel to the last: where the first bar starts, and each element's width in
// device pixels, bar first. Dark is darker than mid grey.
struct RowElements {
    int start = -1;  // -1: no dark pixel
    std::vector<int> widths;

    int end() const
    {
        int x = start;
        for (int width : widths) x += width;
        return x;
    }
};

inline RowElements elementsInRow(const QImage& image, int y, int from = 0, int to = -1)
{
    if (to < 0 || to > image.width()) to = image.width();
    from = std::max(from, 0);
    RowElements row;
    if (y < 0 || y >= image.height()) return row;
    int last = -1;
    for (int x = from; x < to; ++x) {
        if (qGray(image.pixel(x, y)) >= 128) continue;
        if (row.start < 0) row.start = x;
        last = x;
    }
    if (row.start < 0) return row;
    bool dark = true;
    int width = 0;
    for (int x = row.start; x <= last; ++x) {
        const bool here = qGray(image.pixel(x, y)) < 128;
        if (here != dark) {
            row.widths.push_back(width);
            width = 0;
            dark = here;
        }
        ++width;
    }
    row.widths.push_back(width);
    return row;
}

// How well the elements of a row fit a symbol of `moduleCount` modules:
// the module width (the row's width divided by the count) and the largest
// distance of an element from a whole number of modules, in modules. A row
// laid on whole device pixels has a whole module width and a deviation of 0.
struct ModuleFit {
    double moduleWidth = 0;
    double maxDeviation = 0;

    bool exact() const { return maxDeviation == 0 && moduleWidth >= 1 && moduleWidth == std::floor(moduleWidth); }
};

inline ModuleFit moduleFit(const RowElements& row, int moduleCount)
{
    ModuleFit fit;
    if (row.start < 0 || moduleCount <= 0) return ModuleFit{0, 1};
    fit.moduleWidth = static_cast<double>(row.end() - row.start) / moduleCount;
    for (int width : row.widths) {
        const double modules = width / fit.moduleWidth;
        fit.maxDeviation = std::max(fit.maxDeviation, std::abs(modules - std::round(modules)));
    }
    return fit;
}

// A GBK text as a QByteArray for Qt Test data rows and failure messages.
inline QByteArray bytes(const Text& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

inline Text textOf(const QByteArray& bytes) { return Text(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

}  // namespace image_checks
