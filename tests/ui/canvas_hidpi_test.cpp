// The canvas on a screen with two device pixels per pixel: every pixel of
// the canvas's coordinates is a 2 x 2 block, and the bars of a barcode are
// laid on the device pixels (every module the same whole number of them).
// Fractional ratios, 2 again, and the image shown unsmoothed at each:
// canvas_device_pixels_test.

#include "canvas_test_support.h"
#include "tests/support/loaded_symbol_table.h"

#include "render/color.h"
#include "render/draw_barcode.h"
#include "symbology/symbol_table.h"
#include "ui/canvas.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace canvas_test;

class HiDpiTest : public QObject {
    Q_OBJECT

    test_support::LoadedSymbolTable table_;

private slots:
    void theCanvasHasTwoDevicePixelsPerPixel();
    void workedExampleInDevicePixels();
    void theOutlineIsOnePixelOfTheCanvasWide();
    void writeLineMovesInPixelsOfTheCanvas();
};

void HiDpiTest::theCanvasHasTwoDevicePixelsPerPixel()
{
    const auto canvas = makeCanvas(328, 80);
    QCOMPARE(canvas->devicePixelRatio(), 2.0);
    const QImage image = canvas->image();
    QCOMPARE(image.size(), QSize(656, 160));
    QCOMPARE(image.devicePixelRatio(), 2.0);
}

void HiDpiTest::workedExampleInDevicePixels()
{
    const auto canvas = makeCanvas(328, 80);
    canvas->clear();
    Text text = "AB";
    QVERIFY(drawBarcode(*canvas, text, codeSetB));

    // The worked example's 57 modules over the canvas's 656 device pixels:
    // 656 / 57 = 11 device pixels a module (5.5 pixels of the canvas), from
    // x 0 to 627 over the full 160 device rows. Its bars, in modules:
    const std::vector<Bar> modules = {{0, 2},   {3, 4},   {6, 7},   {11, 12}, {13, 14}, {17, 19}, {22, 23}, {26, 27},
                                      {28, 30}, {33, 37}, {38, 39}, {40, 43}, {44, 46}, {49, 52}, {53, 54}, {55, 57}};
    const QImage image = canvas->image();
    const QRgb background = canvas->backgroundColor().rgb();
    QImage expected = filledLike(image, background);
    for (const Bar& bar : modules) {
        for (int y = 0; y < 160; ++y) {
            for (int x = bar.start * 11; x < bar.end * 11; ++x) expected.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    const QString difference = firstDifference(image, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const std::optional<std::string> read = scanCode128(image, background);
    QVERIFY(read.has_value());
    QCOMPARE(bytes(*read), QByteArray("AB"));
}

void HiDpiTest::theOutlineIsOnePixelOfTheCanvasWide()
{
    // The outline is a pixel of the canvas, not a hairline of one device
    // pixel: with a white brush, device columns 10 and 11 are black, 12 to
    // 17 white, 18 and 19 black.
    const auto canvas = makeCanvas(40, 20);
    canvas->clear();
    canvas->drawRectangle(5, 2, 10, 18);
    const QImage image = canvas->image();
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (int x = 10; x < 20; ++x) {
        const QRgb expected = (x < 12 || x >= 18) ? black : white;
        QCOMPARE(image.pixel(x, 20) & RGB_MASK, expected & RGB_MASK);
    }
    for (int y = 4; y < 36; ++y) {
        const QRgb expected = (y < 6 || y >= 34) ? black : white;
        QCOMPARE(image.pixel(14, y) & RGB_MASK, expected & RGB_MASK);
    }
    QCOMPARE(image.pixel(9, 20) & RGB_MASK, canvas->backgroundColor().rgb() & RGB_MASK);
    QCOMPARE(image.pixel(20, 20) & RGB_MASK, canvas->backgroundColor().rgb() & RGB_MASK);
}

void HiDpiTest::writeLineMovesInPixelsOfTheCanvas()
{
    const int h = lineHeight();
    const auto canvas = makeCanvas(200, 4 * (h + 2));
    canvas->clear();
    canvas->writeLine("a\r\nb");
    QCOMPARE(canvas->textPosition(), QPoint(0, 2 * (h + 2)));
    const QImage image = canvas->image();
    const QRgb background = canvas->backgroundColor().rgb();
    QVERIFY(hasInk(image, QRect(0, 0, 200, h), background));
    QVERIFY(hasInk(image, QRect(0, h + 2, 200, h), background));
    QVERIFY(!hasInk(image, QRect(0, 2 * (h + 2), 200, 2 * (h + 2)), background));
}

int main(int argc, char** argv)
{
    // A screen of twice the density.
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication application(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "canvas_hidpi_test.moc"
