// The canvas on a screen with two device pixels per pixel (the scale
// factor rounded to a whole number, as the program asks Qt to): every pixel
// of the canvas's coordinates is a 2 x 2 block, so every module stays the
// same whole number of device pixels and nothing is smoothed when shown.

#include "canvas_test_support.h"
#include "tests/support/loaded_symbol_table.h"

#include "ui/canvas.h"
#include "render/color.h"
#include "render/draw_barcode.h"
#include "symbology/symbol_table.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>

using namespace canvas_test;

class HiDpiTest : public QObject {
    Q_OBJECT

    test_support::LoadedSymbolTable table_;

private slots:
    void theCanvasHasTwoDevicePixelsPerPixel();
    void workedExampleInDevicePixels();
    void theOutlineIsOnePixelOfTheCanvasWide();
    void writeLineMovesInPixelsOfTheCanvas();
    void showsItsImageUnsmoothed();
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

    // The worked example's bars, each pixel two device pixels wide and high.
    const std::vector<Bar> bars = {{0, 10},    {15, 20},   {30, 35},   {55, 60},   {65, 70},   {85, 95},
                                   {110, 115}, {130, 135}, {140, 150}, {165, 185}, {190, 195}, {200, 215},
                                   {220, 230}, {245, 260}, {265, 270}, {275, 285}};
    const QImage image = canvas->image();
    const QRgb background = canvas->backgroundColor().rgb();
    const QString difference = firstDifference(image, expectedBars(image, background, bars, 0, 80));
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

void HiDpiTest::showsItsImageUnsmoothed()
{
    const auto canvas = makeCanvas(328, 80);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    canvas->clear();
    Text text = "QUOBIX-7";
    QVERIFY(drawBarcode(*canvas, text, codeSetA));
    QCoreApplication::processEvents();

    // grab() renders the widget through its paint event at the screen's
    // density. (The offscreen platform's own window grab is not taken here:
    // it hands back logical pixels.)
    const QImage painted = canvas->image();
    const QImage grabbed = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.size(), QSize(656, 160));
    const QString difference = firstDifference(grabbed, painted);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

int main(int argc, char** argv)
{
    // A screen of twice the density; the program rounds scale factors to
    // whole numbers.
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication application(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "canvas_hidpi_test.moc"
