// The Canvas widget on its own: its first state, the rectangle operations
// pixel by pixel, clear, writeLine and its line breaks, and that what was
// painted survives a repaint.

#include "canvas_test_support.h"

#include "ui/canvas.h"
#include "render/color.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QTest>

#include <climits>

using namespace canvas_test;

namespace {

// A rectangle as the canvas takes it: four numbers, in any order, possibly
// spanning more than the integer range.
struct Corners {
    // The four fields are passed to drawRectangle and fillRectangle in declaration order, and the
    // data rows are written in that same left, top, right, bottom order.
    int left;
    int top;
    int right;
    int bottom;
};

// Opaque ARGB values of the kind QImage::pixel returns. redPixel is the pixel form of the Rgb red
// below.
constexpr QRgb blackPixel = 0xff000000;
constexpr QRgb whitePixel = 0xffffffff;
constexpr Rgb red{255, 0, 0};
constexpr QRgb redPixel = 0xffff0000;

// qRgb sets alpha to 255, so the result compares equal to the constants above. For example, red
// gives 0xffff0000, which is redPixel.
QRgb pixelOf(Rgb color) { return qRgb(color.red, color.green, color.blue); }

// The pixels drawRectangle must paint on a canvas showing `background`: the
// one-pixel black outline along the inside of the edges of the (already
// normalised) rectangle, the brush inside it, nothing outside.
QImage expectedRectangle(const QImage& like, QRgb background, Corners painted, QRgb brush)
{
    // Starts from an image filled with the background colour, so every pixel outside the rectangle
    // is expected unchanged. The loops clamp to the image, so corners beyond the edges, even at
    // INT_MIN or INT_MAX, never index outside it.
    QImage image = filledLike(like, background);
    for (int y = std::max(painted.top, 0); y < std::min(painted.bottom, image.height()); ++y) {
        for (int x = std::max(painted.left, 0); x < std::min(painted.right, image.width()); ++x) {
            // Right and bottom are exclusive, so the outline is the columns left and right - 1 and
            // the rows top and bottom - 1. With {-3, -3, 6, 6}, the left and top edges fall
            // outside the loop, so only column 5 and row 5 turn black.
            const bool edge =
                x == painted.left || x == painted.right - 1 || y == painted.top || y == painted.bottom - 1;
            image.setPixel(x, y, edge ? blackPixel : brush);
        }
    }
    return image;
}

// Which of the first bands of writeLine's lines hold ink: band i covers the
// rows of line i, i * (h + 2) <= y < (i + 1) * (h + 2).
QString inkedBands(const QImage& image, QRgb background, int bandCount)
{
    // Each line writeLine writes moves textPosition down by the line height plus 2 pixels, so a
    // band is that tall.
    const int step = lineHeight() + 2;
    QString bands;
    for (int band = 0; band < bandCount; ++band) {
        // Band numbers are appended in order. For example, "02" means bands 0 and 2 hold ink and
        // band 1 is blank.
        if (hasInk(image, QRect(0, band * step, image.width(), step), background)) bands += QString::number(band);
    }
    return bands;
}

}  // namespace

// Registering the types lets them serve as QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(Corners)
Q_DECLARE_METATYPE(Rgb)

class CanvasSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
    // test of the same name.
    void startsInItsFirstState();
    void drawRectangle_data();
    void drawRectangle();
    void fillRectangle_data();
    void fillRectangle();
    void setBrushColorAlonePaintsNothing();
    void clearRestoresTheBackgroundAndTheTextPosition();
    void writeLineOfOneCharacterStartsAtTheTopLeft();
    void writeLineBreaks_data();
    void writeLineBreaks();
    void writeLineLeavesThePixelsBehindTheGlyphs();
    void writeLineCutsALongLineAtTheRightEdge();
    void writeLineBelowTheBottomEdgePaintsNothing();
    void keepsItsImageAcrossHideShowAndRepaint();
};

void CanvasSurfaceTest::startsInItsFirstState()
{
    // makeCanvas only constructs and resizes, so what is checked here is the state as built.
    const auto canvas = makeCanvas(328, 80);
    QCOMPARE(canvas->width(), 328);
    QCOMPARE(canvas->height(), 80);
    QVERIFY(canvas->brushColor() == white);
    QCOMPARE(canvas->textPosition(), QPoint(0, 0));
    // The system's window colour, the colour of dialog backgrounds.
    QCOMPARE(canvas->backgroundColor(), QApplication::palette().color(QPalette::Window));
    QCOMPARE(canvas->font(), QApplication::font());

    // The image has the widget's size and shows the background colour everywhere.
    const QImage image = canvas->image();
    QCOMPARE(image.size(), QSize(328, 80));
    const QString difference = firstDifference(image, filledLike(image, canvas->backgroundColor().rgb()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void CanvasSurfaceTest::drawRectangle_data()
{
    QTest::addColumn<Corners>("corners");  // as given
    QTest::addColumn<Rgb>("brush");
    QTest::addColumn<Corners>("painted");  // normalised

    // A block 5 columns wide and 16 rows tall on the 40 x 20 canvas. It is the normalised form of
    // the four swapped rows below.
    const Corners block{5, 2, 10, 18};
    QTest::newRow("in order, white brush: black frame, white inside") << block << white << block;
    QTest::newRow("left > right") << Corners{10, 2, 5, 18} << white << block;
    QTest::newRow("top > bottom") << Corners{5, 18, 10, 2} << white << block;
    QTest::newRow("both swapped") << Corners{10, 18, 5, 2} << white << block;
    // With a black brush, the inside matches the outline, so the whole block is black.
    QTest::newRow("black brush: all black") << block << black << block;
    QTest::newRow("red brush: red inside a black frame") << block << red << block;
    // Columns 5 and 6 are both edges, so no inside pixel remains for the brush.
    QTest::newRow("two columns: frame only") << Corners{5, 2, 7, 18} << white << Corners{5, 2, 7, 18};
    QTest::newRow("one column: frame only") << Corners{5, 2, 6, 18} << white << Corners{5, 2, 6, 18};
    QTest::newRow("one row: frame only") << Corners{5, 2, 30, 3} << white << Corners{5, 2, 30, 3};
    // Only the right column and the bottom row of the outline lie on the canvas.
    QTest::newRow("over the top-left corner") << Corners{-3, -3, 6, 6} << white << Corners{-3, -3, 6, 6};
    QTest::newRow("over the bottom-right corner") << Corners{35, 15, 45, 25} << white << Corners{35, 15, 45, 25};
    // x starts at 50, beyond the 40-pixel width, so the expected image is the bare background.
    QTest::newRow("wholly outside") << Corners{50, 0, 60, 10} << white << Corners{50, 0, 60, 10};
    // Edges further apart than INT_MAX must neither overflow nor wrap.
    const int far = 2'000'000'000;
    // Normalised to -far..far, all four edges lie off the canvas, so every pixel is brush red. The
    // width of 4,000,000,000 does not fit in an int.
    QTest::newRow("far beyond every edge: the inside only")
        << Corners{far, far, -far, -far} << red << Corners{-far, -far, far, far};
    // INT_MAX - INT_MIN does not fit in an int either. The expected image is again all red with no
    // outline.
    QTest::newRow("integer extremes") << Corners{INT_MAX, INT_MAX, INT_MIN, INT_MIN} << red
                                      << Corners{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
}

void CanvasSurfaceTest::drawRectangle()
{
    QFETCH(Corners, corners);
    QFETCH(Rgb, brush);
    QFETCH(Corners, painted);

    const auto canvas = makeCanvas(40, 20);
    const QRgb background = canvas->backgroundColor().rgb();
    // The brush must be set before drawing, because drawRectangle fills with the brush current at
    // the call.
    canvas->setBrushColor(brush);
    canvas->drawRectangle(corners.left, corners.top, corners.right, corners.bottom);

    const QImage image = canvas->image();
    const QString difference = firstDifference(image, expectedRectangle(image, background, painted, pixelOf(brush)));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Drawing does not change the brush.
    QVERIFY(canvas->brushColor() == brush);
}

void CanvasSurfaceTest::fillRectangle_data()
{
    QTest::addColumn<Corners>("corners");  // as given
    // A normal rectangle excludes right and bottom: {5, 2, 12, 18} covers x 5..11 and y 2..17,
    // which is QRect(5, 2, 7, 16).
    QTest::addColumn<QRect>("filled");     // what the red brush covers on the 40 x 20 canvas

    QTest::newRow("in order: brush only, no frame") << Corners{5, 2, 12, 18} << QRect(5, 2, 7, 16);
    QTest::newRow("left > right") << Corners{12, 2, 5, 18} << QRect(5, 2, 7, 16);
    QTest::newRow("top > bottom") << Corners{5, 18, 12, 2} << QRect(5, 2, 7, 16);
    // A zero extent still fills one column: left == right == 5 covers x = 5 only.
    QTest::newRow("no width: one column") << Corners{5, 0, 5, 20} << QRect(5, 0, 1, 20);
    QTest::newRow("no height: one row") << Corners{5, 3, 12, 3} << QRect(5, 3, 7, 1);
    QTest::newRow("neither: one pixel") << Corners{7, 7, 7, 7} << QRect(7, 7, 1, 1);
    QTest::newRow("no width, swapped rows") << Corners{5, 20, 5, 0} << QRect(5, 0, 1, 20);
    // Filling starts at -5 and is clipped to x and y 0..2.
    QTest::newRow("over the top-left corner") << Corners{-5, -5, 3, 3} << QRect(0, 0, 3, 3);
    // Columns and rows 35..44 and 15..24 are clipped to 35..39 and 15..19, a 5 x 5 block.
    QTest::newRow("over the bottom-right corner") << Corners{35, 15, 45, 25} << QRect(35, 15, 5, 5);
    // The one column at x = -10 lies off the canvas, so nothing shows. QRect() is a null
    // rectangle.
    QTest::newRow("wholly outside") << Corners{-10, 0, -10, 20} << QRect();
    // Both extents are zero, so the single pixel at (INT_MAX, INT_MAX) is far off the canvas.
    QTest::newRow("one pixel past the largest integer") << Corners{INT_MAX, INT_MAX, INT_MAX, INT_MAX} << QRect();
    QTest::newRow("integer extremes") << Corners{INT_MIN, INT_MIN, INT_MAX, INT_MAX} << QRect(0, 0, 40, 20);
}

void CanvasSurfaceTest::fillRectangle()
{
    QFETCH(Corners, corners);
    QFETCH(QRect, filled);

    const auto canvas = makeCanvas(40, 20);
    const QRgb background = canvas->backgroundColor().rgb();
    canvas->setBrushColor(red);
    canvas->fillRectangle(corners.left, corners.top, corners.right, corners.bottom);

    const QImage image = canvas->image();
    QImage expected = filledLike(image, background);
    // Rows expecting nothing skip the paint. paintBlock takes an exclusive right and bottom, hence
    // the + 1 on QRect's inclusive right() and bottom(). For example, QRect(5, 2, 7, 16) gives
    // right() 11, which is passed as 12.
    if (!filled.isNull()) {
        paintBlock(expected, filled.left(), filled.top(), filled.right() + 1, filled.bottom() + 1, redPixel);
    }
    const QString difference = firstDifference(image, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void CanvasSurfaceTest::setBrushColorAlonePaintsNothing()
{
    const auto canvas = makeCanvas(40, 20);
    canvas->setBrushColor(red);
    canvas->fillRectangle(0, 0, 10, 10);
    // The reference image is taken after a red fill, so a repaint by setBrushColor would show as a
    // difference.
    const QImage before = canvas->image();

    canvas->setBrushColor(black);
    QVERIFY(canvas->brushColor() == black);
    const QString difference = firstDifference(canvas->image(), before);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // ...but every later operation paints with it.
    canvas->fillRectangle(20, 0, 30, 10);
    // (25, 5) lies inside the second fill, x 20..29 and y 0..9, so it is now black.
    QCOMPARE(canvas->image().pixel(25, 5), blackPixel);
}

void CanvasSurfaceTest::clearRestoresTheBackgroundAndTheTextPosition()
{
    const auto canvas = makeCanvas(328, 80);
    canvas->setBrushColor(black);
    // With a black brush the rectangle covers the whole canvas in black, outline and inside. The
    // two-line text then moves the text position.
    canvas->drawRectangle(0, 0, 328, 80);
    canvas->writeLine("some text\r\nover two lines");
    QVERIFY(canvas->textPosition() != QPoint(0, 0));

    canvas->clear();
    QCOMPARE(canvas->textPosition(), QPoint(0, 0));
    const QImage image = canvas->image();
    const QString difference = firstDifference(image, filledLike(image, canvas->backgroundColor().rgb()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The brush is canvas state, not picture: clear leaves it.
    QVERIFY(canvas->brushColor() == black);
}

void CanvasSurfaceTest::writeLineOfOneCharacterStartsAtTheTopLeft()
{
    const auto canvas = makeCanvas(328, 80);
    const QRgb background = canvas->backgroundColor().rgb();
    const int h = lineHeight();
    // clear() resets the text position, so the write starts from (0, 0).
    canvas->clear();
    canvas->writeLine("x");

    // One line moves the position down by h + 2 and back to x = 0.
    QCOMPARE(canvas->textPosition(), QPoint(0, h + 2));
    const QImage image = canvas->image();
    // The glyph lies in the first line's rows, near the left edge, and
    // nowhere else.
    QVERIFY(hasInk(image, QRect(0, 0, h, h), background));
    QVERIFY(!hasInk(image, QRect(h, 0, 328 - h, 80), background));
    QVERIFY(!hasInk(image, QRect(0, h, 328, 80 - h), background));
}

void CanvasSurfaceTest::writeLineBreaks_data()
{
    QTest::addColumn<QByteArray>("text");
    // The expected text position afterwards is lines * (h + 2).
    QTest::addColumn<int>("lines");      // how many line heights the position moves
    QTest::addColumn<QString>("inked");  // which of the first four lines show glyphs

    QTest::newRow("one line") << QByteArray("x") << 1 << qs("0");
    // Empty text still counts as one line and moves the position.
    QTest::newRow("empty text: one empty line") << QByteArray() << 1 << QString();
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << 2 << qs("01");
    QTest::newRow("CR LF at the end: a third, empty line") << QByteArray("a\r\nb\r\n") << 3 << qs("01");
    QTest::newRow("CR alone") << QByteArray("a\rb") << 2 << qs("01");
    QTest::newRow("LF alone") << QByteArray("a\nb") << 2 << qs("01");
    // Unlike CR LF, LF followed by CR counts as two breaks. "a" is in band 0, band 1 is empty, "b"
    // is in band 2, and the position moves three lines.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << 3 << qs("02");
    // The lone CR is one break and CR LF is another, so "b" lands in band 2.
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << 3 << qs("02");
    // A lone CR ends one empty line and starts a second, so the position moves two lines with no
    // ink.
    QTest::newRow("a lone CR") << QByteArray("\r") << 2 << QString();
    QTest::newRow("a lone CR LF") << QByteArray("\r\n") << 2 << QString();
    QTest::newRow("a lone LF CR") << QByteArray("\n\r") << 3 << QString();
    // The bytes go through textOf like every other row. The row checks only that they produce one
    // inked line.
    QTest::newRow("GBK text: one line") << QByteArray("\xcc\xf5\xc2\xeb") << 1 << qs("0");  // 条码
    QTest::newRow("GBK lines") << QByteArray("\xcc\xf5\r\n\xc2\xeb") << 2 << qs("01");
}

void CanvasSurfaceTest::writeLineBreaks()
{
    QFETCH(QByteArray, text);
    QFETCH(int, lines);
    QFETCH(QString, inked);

    const int h = lineHeight();
    // The canvas is five bands tall, so even the longest row plus the "z" below stays within the
    // bands inkedBands reads.
    const auto canvas = makeCanvas(200, 5 * (h + 2));
    const QRgb background = canvas->backgroundColor().rgb();
    canvas->writeLine(textOf(text));

    QCOMPARE(canvas->textPosition(), QPoint(0, lines * (h + 2)));
    QCOMPARE(inkedBands(canvas->image(), background, 5), inked);

    // The next line goes below the last one.
    canvas->writeLine("z");
    QCOMPARE(canvas->textPosition(), QPoint(0, (lines + 1) * (h + 2)));
    QVERIFY(inkedBands(canvas->image(), background, 5).contains(QString::number(lines)));
}

void CanvasSurfaceTest::writeLineLeavesThePixelsBehindTheGlyphs()
{
    // On a red ground the black glyphs may blend into darker reds, but no
    // text background colour may appear.
    const auto canvas = makeCanvas(200, 40);
    canvas->setBrushColor(red);
    // The whole canvas turns red before the text is written, so any pixel the text paints sits on
    // red.
    canvas->fillRectangle(0, 0, 200, 40);
    canvas->writeLine("WMWMWM gjqy");

    const QImage image = canvas->image();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Blending black glyphs into red only lowers the red channel. Any green or blue means
            // some other colour, such as a text background, was painted.
            QVERIFY2(qGreen(pixel) == 0 && qBlue(pixel) == 0, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            darkest = std::min(darkest, qRed(pixel));
        }
    }
    // The text colour is black: the glyph cores are (nearly) black.
    QVERIFY2(darkest < 64, qPrintable(QString::number(darkest)));
}

void CanvasSurfaceTest::writeLineCutsALongLineAtTheRightEdge()
{
    const int h = lineHeight();
    const auto canvas = makeCanvas(120, 3 * (h + 2));
    const QRgb background = canvas->backgroundColor().rgb();
    // A hundred W characters, far wider than the 120-pixel canvas.
    canvas->writeLine(Text(100, 'W'));

    // The position moves exactly one line, so the overflow did not wrap.
    QCOMPARE(canvas->textPosition(), QPoint(0, h + 2));
    const QImage image = canvas->image();
    // The line runs up to the right edge and nothing wraps below it.
    QVERIFY(hasInk(image, QRect(110, 0, 10, h), background));
    QCOMPARE(inkedBands(image, background, 3), qs("0"));
}

void CanvasSurfaceTest::writeLineBelowTheBottomEdgePaintsNothing()
{
    const int h = lineHeight();
    // The canvas is exactly one line height tall, so only band 0 can show anything.
    const auto canvas = makeCanvas(100, h);
    // CR LF moves two lines, to y = 2 * (h + 2), already below the canvas.
    canvas->writeLine("\r\n");
    const QImage before = canvas->image();
    canvas->writeLine("below");
    // Text drawn wholly below the canvas still advances the position by one line.
    QCOMPARE(canvas->textPosition(), QPoint(0, 3 * (h + 2)));
    const QString difference = firstDifference(canvas->image(), before);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void CanvasSurfaceTest::keepsItsImageAcrossHideShowAndRepaint()
{
    const auto canvas = makeCanvas(328, 80);
    canvas->show();
    // The window must be exposed before grabbing, so that grab and grabWindow see a real window.
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    canvas->setBrushColor(black);
    // Fifteen rectangles, each 7 pixels wide, at x = 0, 20, ..., 280. With a black brush, each is
    // solid black.
    for (int x = 0; x < 300; x += 20) canvas->drawRectangle(x, 0, x + 7, 80);
    canvas->writeLine("kept");
    const QPoint position = canvas->textPosition();
    const QImage painted = canvas->image();

    // What the widget shows is the image: grab() paints it afresh through
    // the paint event, as an uncovered window would.
    auto shown = [&] { return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QString difference = firstDifference(shown(), painted);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    canvas->hide();
    QCoreApplication::processEvents();
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    // A synchronous paint event for a rectangle crossing several bars. Only part of the widget is
    // redrawn, and it must still match the image.
    canvas->repaint(QRect(100, 10, 50, 30));
    QCoreApplication::processEvents();

    difference = firstDifference(canvas->image(), painted);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    difference = firstDifference(shown(), painted);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // What the window system itself holds for the window.
    const QImage onScreen =
        canvas->screen()->grabWindow(canvas->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    difference = firstDifference(onScreen, painted);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Hiding, showing and repainting leave the text position unchanged.
    QCOMPARE(canvas->textPosition(), position);
}

QTEST_MAIN(CanvasSurfaceTest)
#include "canvas_surface_test.moc"
