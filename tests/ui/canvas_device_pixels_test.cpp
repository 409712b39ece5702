// The canvas and the drawing routine on a screen of a fractional scale, run
// by ctest at 1.25, 1.5, 1.75 and 2 device pixels per pixel (QT_SCALE_FACTOR):
// the canvas keeps its image in device pixels, the bars of every symbol are
// whole multiples of one module of whole device pixels and read back, what
// is refused is decided in the canvas's own pixels, rectangles tile without
// gaps, and the widget shows its image unsmoothed.

#include "canvas_test_support.h"
#include "tests/support/device_pixels.h"
#include "tests/support/loaded_symbol_table.h"

#include "render/draw_barcode.h"
#include "render/messages.h"
#include "symbology/symbol_table.h"
#include "ui/canvas.h"
#include "ui/gbk.h"

#include <QApplication>
#include <QTest>

using namespace canvas_test;

using namespace device_pixels;

namespace {

const QByteArray setAText = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456");  // 33 characters

}  // namespace

class DevicePixelsTest : public QObject {
    Q_OBJECT

    test_support::LoadedSymbolTable table_;

private slots:
    void theImageIsInDevicePixels_data();
    void theImageIsInDevicePixels();
    void everyModuleIsWholeDevicePixels_data();
    void everyModuleIsWholeDevicePixels();
    void whatFitsIsDecidedInPixelsOfTheCanvas();
    void rectanglesTileWithoutGaps();
    void refusalIsWrittenAtDeviceSize();
    void showsItsImageUnsmoothed();
};

void DevicePixelsTest::theImageIsInDevicePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("main window's canvas") << QSize(328, 80);
    QTest::newRow("batch window's canvas") << QSize(408, 112);
    QTest::newRow("odd size") << QSize(101, 7);
}

void DevicePixelsTest::theImageIsInDevicePixels()
{
    QFETCH(QSize, size);
    QVERIFY(expectedRatio() > 1);
    const auto canvas = makeCanvas(size.width(), size.height());
    QCOMPARE(canvas->devicePixelRatioF(), expectedRatio());
    const QImage image = canvas->image();
    QCOMPARE(image.size(), QSize(device(size.width()), device(size.height())));
    QCOMPARE(image.devicePixelRatio(), expectedRatio());
    const Canvas::DevicePixels pixels = canvas->devicePixels();
    QCOMPARE(pixels.width(), image.width());
    QCOMPARE(pixels.height(), image.height());
    QCOMPARE(pixels.ratio(), expectedRatio());
}

void DevicePixelsTest::everyModuleIsWholeDevicePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("text");
    for (int length = 0; length <= 26; ++length) {
        QTest::addRow("main canvas, %d characters", length) << QSize(328, 80) << setAText.left(length);
    }
    for (int length = 0; length <= 33; ++length) {
        QTest::addRow("batch canvas, %d characters", length) << QSize(408, 112) << setAText.left(length);
    }
}

void DevicePixelsTest::everyModuleIsWholeDevicePixels()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, text);
    const auto canvas = makeCanvas(size.width(), size.height());
    canvas->clear();
    Text drawn = textOf(text);
    QVERIFY(drawBarcode(*canvas, drawn, codeSetA));

    // The modules fill the canvas's device width from x 0, each the same
    // whole number of device pixels: the width divided by the count.
    const int modules = moduleCount(text.size());
    const int moduleWidth = device(size.width()) / modules;
    const QImage image = canvas->image();
    for (int y : {0, image.height() / 2, image.height() - 1}) {
        const image_checks::RowElements row = image_checks::elementsInRow(image, y);
        const image_checks::ModuleFit fit = image_checks::moduleFit(row, modules);
        QVERIFY2(row.start == 0 && row.end() == modules * moduleWidth,
                 qPrintable(
                     QStringLiteral("row %1 %2, expected 0..%3").arg(y).arg(describe(row)).arg(modules * moduleWidth)));
        QVERIFY2(fit.exact() && fit.moduleWidth == moduleWidth,
                 qPrintable(QStringLiteral("row %1: module %2, off by up to %3 module; %4")
                                .arg(y)
                                .arg(fit.moduleWidth)
                                .arg(fit.maxDeviation)
                                .arg(describe(row))));
    }
    // zxing-cpp reads no symbol without data.
    if (!text.isEmpty()) QCOMPARE(scanCode128(image, canvas->backgroundColor().rgb()), text.toStdString());
}

void DevicePixelsTest::whatFitsIsDecidedInPixelsOfTheCanvas()
{
    // 27 characters are 332 modules: more than the 328 pixels of the main
    // canvas, though fewer than its device pixels. Refused on every screen.
    const auto canvas = makeCanvas(328, 80);
    QVERIFY(canvas->devicePixels().width() >= 332);
    canvas->clear();
    Text longest = textOf(setAText.left(26));
    QVERIFY(drawBarcode(*canvas, longest, codeSetA));
    canvas->clear();
    Text tooLong = textOf(setAText.left(27));
    Text message;
    QVERIFY(!drawBarcode(*canvas, tooLong, codeSetA, 0, 0, 0, 0, &message));
    QCOMPARE(message, Text(messages::canvasTooNarrow));
    QCOMPARE(canvas->brushColor(), black);

    // Bounds given by the caller are pixels of the canvas too: 57 modules
    // need 57 of them, whatever the ratio.
    canvas->clear();
    Text ab = "AB";
    QVERIFY(!drawBarcode(*canvas, ab, codeSetA, 10, 0, 66, 0));
    canvas->clear();
    QVERIFY(drawBarcode(*canvas, ab, codeSetA, 10, 0, 67, 0));
    const image_checks::RowElements row = image_checks::elementsInRow(canvas->image(), 0);
    QCOMPARE(row.start, device(10));
    QCOMPARE(row.end(), device(10) + 57 * ((device(67) - device(10)) / 57));
}

void DevicePixelsTest::rectanglesTileWithoutGaps()
{
    // Rectangles side by side in pixels of the canvas cover the device
    // pixels between their edges times the ratio, rounded down: together
    // they cover the row once, without a gap, whatever the ratio.
    const auto canvas = makeCanvas(40, 10);
    canvas->clear();
    canvas->setBrushColor(black);
    for (int x = 0; x < 40; x += 2) canvas->fillRectangle(x, 0, x + 1, 10);
    const QImage image = canvas->image();
    for (int x = 0; x < 40; ++x) {
        const QRgb expected = x % 2 == 0 ? qRgb(0, 0, 0) : canvas->backgroundColor().rgb();
        for (int d = device(x); d < device(x + 1); ++d) {
            QVERIFY2((image.pixel(d, device(5)) & RGB_MASK) == (expected & RGB_MASK),
                     qPrintable(QStringLiteral("device column %1 of pixel %2").arg(d).arg(x)));
        }
    }
    // In device pixels, exactly the columns asked for.
    canvas->clear();
    Canvas::DevicePixels pixels = canvas->devicePixels();
    pixels.setBrushColor(black);
    pixels.drawRectangle(3, 0, 4, 5);
    pixels.fillRectangle(7, 0, 7, 5);
    const QImage painted = canvas->image();
    for (int x = 0; x < 10; ++x) {
        const bool dark = x == 3 || x == 7;
        QCOMPARE(qGray(painted.pixel(x, 2)) < 128, dark);
    }
    QVERIFY(qGray(painted.pixel(3, 5)) >= 128);
}

void DevicePixelsTest::refusalIsWrittenAtDeviceSize()
{
    // The message is drawn on the device pixels at the font's device size:
    // it is as wide in device pixels as the line is in pixels of the canvas
    // times the ratio, within one line's height times the ratio, and the
    // text position still moves in pixels of the canvas.
    const int h = lineHeight();
    const auto canvas = makeCanvas(328, 80);
    canvas->clear();
    Text text = "abc";
    QVERIFY(!drawBarcode(*canvas, text, codeSetA));
    QCOMPARE(canvas->textPosition(), QPoint(0, h + 2));
    const QImage image = canvas->image();
    int lowestInk = -1;
    int rightmostInk = -1;
    const QRgb background = canvas->backgroundColor().rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & RGB_MASK) == background) continue;
            lowestInk = std::max(lowestInk, y);
            rightmostInk = std::max(rightmostInk, x);
        }
    }
    QVERIFY2(lowestInk < device(h + 2), qPrintable(QString::number(lowestInk)));
    const int width = QFontMetrics(canvas->font()).horizontalAdvance(fromGbk(Text(messages::outsideSetA)));
    QVERIFY2(rightmostInk >= 0.9 * width * expectedRatio(),
             qPrintable(
                 QStringLiteral("ink right to device x %1; the line is %2 pixels wide").arg(rightmostInk).arg(width)));
}

void DevicePixelsTest::showsItsImageUnsmoothed()
{
    const auto canvas = makeCanvas(328, 80);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    canvas->clear();
    Text text = "QUOBIX-7";
    QVERIFY(drawBarcode(*canvas, text, codeSetA));
    QCoreApplication::processEvents();

    const QString difference = differenceShown(*canvas, canvas->image());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

int main(int argc, char** argv)
{
    // The ratio comes from ctest in QT_SCALE_FACTOR; the program's rounding
    // policy leaves it as it is.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication application(argc, argv);
    DevicePixelsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "canvas_device_pixels_test.moc"
