// drawBarcode on real canvases: the worked example pixel by pixel, the
// refusals and their order, the width limits, the bounds, the batch canvas,
// and every drawn barcode read back with zxing-cpp.

#include "canvas_test_support.h"
#include "tests/support/loaded_symbol_table.h"

#include "ui/canvas.h"
#include "render/color.h"
#include "render/draw_barcode.h"
#include "render/messages.h"
#include "symbology/encoder.h"
#include "symbology/symbol_table.h"
#include "tests/support/recording_surface.h"

#include <QTest>

#include <string>
#include <vector>

using namespace canvas_test;

namespace {

// The four bounds of a call; 0 is an omitted bound.
using Bounds = test_support::Rectangle;

// What the reader finds on a canvas image, for readable failures.
QByteArray scanned(const QImage& image, QRgb background)
{
    const std::optional<std::string> text = scanCode128(image, background);
    return text ? bytes(*text) : QByteArray("<no Code 128 symbol found>");
}

QByteArray joined(const std::vector<std::string>& calls)
{
    QByteArray all;
    for (const std::string& call : calls) all += bytes(call) + '\n';
    return all;
}

constexpr QRgb markerPixel = 0xff3060c0;  // neither background nor black
constexpr Rgb marker{0x30, 0x60, 0xc0};

// What a refusal must leave: the canvas as it was (here: cleared) with the
// message written at its top-left corner, as writeLine writes it.
QImage refusalImage(int width, int height, const std::vector<Text>& messages)
{
    const auto reference = makeCanvas(width, height);
    reference->clear();
    for (const Text& message : messages) reference->writeLine(message);
    return reference->image();
}

using test_support::RecordingSurface;
using test_support::SurfaceCall;

std::string corners(int left, int top, int right, int bottom)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
           std::to_string(bottom);
}

// Every call drawBarcode made on a recording surface, in order, one line
// each.
std::vector<std::string> callsOn(const RecordingSurface& canvas)
{
    std::vector<std::string> calls;
    for (const SurfaceCall& call : canvas.calls) {
        const test_support::Rectangle& r = call.rectangle;
        switch (call.kind) {
        case SurfaceCall::width: calls.push_back("width"); break;
        case SurfaceCall::height: calls.push_back("height"); break;
        case SurfaceCall::brush: calls.push_back(call.color == black ? "brush black" : "brush other"); break;
        case SurfaceCall::draw: calls.push_back("draw " + corners(r.left, r.top, r.right, r.bottom)); break;
        case SurfaceCall::fill: calls.push_back("fill " + corners(r.left, r.top, r.right, r.bottom)); break;
        case SurfaceCall::write: calls.push_back("write " + call.text); break;
        }
    }
    return calls;
}

}  // namespace

Q_DECLARE_METATYPE(Bounds)

class DrawBarcodeTest : public QObject {
    Q_OBJECT

    test_support::LoadedSymbolTable table_;

private slots:

    void workedExample_data();
    void workedExample();
    void paintsOnePairOfRectanglesPerBarModule();
    void fullWidthLettersDrawWhatTheirFoldingDraws();
    void accepted_data();
    void accepted();
    void refusals_data();
    void refusals();
    void refusalsTouchNoCanvasPropertyBeforeTheWidthCheck();
    void twoRefusalsInARowWriteOneBelowTheOther();
    void aRefusalWritesOverWhatTheCanvasShows();
};

void DrawBarcodeTest::workedExample_data()
{
    QTest::addColumn<bool>("cleared");
    QTest::newRow("after a clear") << true;
    QTest::newRow("over a painted canvas: spaces and the rest keep it") << false;
}

void DrawBarcodeTest::workedExample()
{
    QFETCH(bool, cleared);
    const auto canvas = makeCanvas(328, 80);
    canvas->clear();
    if (!cleared) {
        canvas->setBrushColor(marker);
        canvas->fillRectangle(0, 0, 328, 80);
    }
    const QRgb before = cleared ? canvas->backgroundColor().rgb() : markerPixel;

    Text text = "AB";
    Text message = "left alone";
    QVERIFY(drawBarcode(*canvas, text, codeSetB, 0, 0, 0, 0, &message));
    QCOMPARE(bytes(text), QByteArray("AB"));
    QCOMPARE(bytes(message), QByteArray("left alone"));
    QVERIFY(canvas->brushColor() == black);
    QCOMPARE(canvas->textPosition(), QPoint(0, 0));

    // The 16 bars of the worked example, inclusive x ranges, y 0..79; the
    // symbol is 285 pixels wide and x 285..327 keep what they showed.
    const std::vector<Bar> bars = {{0, 10},    {15, 20},   {30, 35},   {55, 60},   {65, 70},   {85, 95},
                                   {110, 115}, {130, 135}, {140, 150}, {165, 185}, {190, 195}, {200, 215},
                                   {220, 230}, {245, 260}, {265, 270}, {275, 285}};
    const QImage image = canvas->image();
    const QString difference = firstDifference(image, expectedBars(image, before, bars, 0, 80));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    QCOMPARE(scanned(image, canvas->backgroundColor().rgb()), QByteArray("AB"));
}

void DrawBarcodeTest::paintsOnePairOfRectanglesPerBarModule()
{
    // Bars are never merged: every bar module is its own drawRectangle and
    // fillRectangle of the same block, left to right, after the brush has
    // been made black.
    RecordingSurface canvas(328, 80);
    Text text = "AB";
    QVERIFY(drawBarcode(canvas, text, codeSetB));

    const ModuleString modules = encodeModules("AB", codeSetB);
    std::vector<std::string> expected = {"width", "height", "brush black"};
    for (std::size_t j = 0; j < modules.size(); ++j) {
        if (modules[j] != 'b') continue;
        const std::string block = corners(5 * static_cast<int>(j), 0, 5 * static_cast<int>(j) + 5, 80);
        expected.push_back("draw " + block);
        expected.push_back("fill " + block);
    }
    QCOMPARE(expected.size(), std::size_t(3 + 2 * 28));
    QCOMPARE(joined(callsOn(canvas)), joined(expected));
}

void DrawBarcodeTest::fullWidthLettersDrawWhatTheirFoldingDraws()
{
    const auto halfWidth = makeCanvas(328, 80);
    halfWidth->clear();
    Text ascii = "AB";
    QVERIFY(drawBarcode(*halfWidth, ascii, codeSetB));

    const auto fullWidth = makeCanvas(328, 80);
    fullWidth->clear();
    Text folded = "\xa3\xc1\xa3\xc2";  // ＡＢ
    QVERIFY(drawBarcode(*fullWidth, folded, codeSetB));
    // clang-format off
    QCOMPARE(bytes(folded), QByteArray("AB"));
    // clang-format on
    const QString difference = firstDifference(fullWidth->image(), halfWidth->image());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void DrawBarcodeTest::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("codeSet");
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<Bounds>("bounds");
    QTest::addColumn<QByteArray>("folded");
    QTest::addColumn<int>("moduleWidth");
    QTest::addColumn<int>("symbolEnd");  // first x after the symbol

    const QSize mainCanvas(328, 80);
    const QSize batchCanvas(408, 112);
    const Bounds omitted;
    auto row = [](const char* name) { return &QTest::newRow(name); };
    auto bounds = [](int left, int top, int right, int bottom) { return Bounds{left, top, right, bottom}; };
    const QByteArray letters26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QByteArray digits52 = QByteArray("0123456789").repeated(6).left(52);

    *row("worked example: set B AB") << QByteArray("AB") << 1 << mainCanvas << omitted << QByteArray("AB") << 5 << 285;
    *row("set A, 26 characters: one pixel a module")
        << letters26 << 0 << mainCanvas << omitted << letters26 << 1 << 321;
    const QByteArray punctuation26 = " !\"#$%&'*+,-./:;<=>?@[\\]^_";
    *row("set A, 26 characters of punctuation, 32 to 95")
        << punctuation26 << 0 << mainCanvas << omitted << punctuation26 << 1 << 321;
    *row("set B, 26 characters with lower case and ~")
        << QByteArray("abcdefghijklmnopqrstuvwxy~") << 1 << mainCanvas << omitted
        << QByteArray("abcdefghijklmnopqrstuvwxy~") << 1 << 321;
    *row("set B, abc (refused in set A)")
        << QByteArray("abc") << 1 << mainCanvas << omitted << QByteArray("abc") << 4 << 272;
    *row("set C, 52 digits") << digits52 << 2 << mainCanvas << omitted << digits52 << 1 << 321;
    *row("set C, 123456: x 0..271") << QByteArray("123456") << 2 << mainCanvas << omitted << QByteArray("123456") << 4
                                    << 272;
    *row("set C, 0123") << QByteArray("0123") << 2 << mainCanvas << omitted << QByteArray("0123") << 5 << 285;
    *row("set C, 00") << QByteArray("00") << 2 << mainCanvas << omitted << QByteArray("00") << 7 << 322;
    *row("set C, full-width digits") << QByteArray("\xa3\xb1\xa3\xb2\xa3\xb3\xa3\xb4") << 2 << mainCanvas << omitted
                                     << QByteArray("1234") << 5 << 285;
    *row("set A, a lone lead byte at the end is dropped")
        << QByteArray("AB\xb0") << 0 << mainCanvas << omitted << QByteArray("AB") << 5 << 285;
    *row("set B, ideographic space and full-width tilde folded")
        << QByteArray("A\xa1\xa1"
                      "B\xa1\xab")
        << 1 << mainCanvas << omitted << QByteArray("A B~") << 4 << 316;
    *row("canvas exactly n = 57 pixels wide")
        << QByteArray("AB") << 1 << QSize(57, 80) << omitted << QByteArray("AB") << 1 << 57;
    *row("batch canvas, empty line: 35 modules of 11, x 0..384")
        << QByteArray() << 0 << batchCanvas << omitted << QByteArray() << 11 << 385;
    *row("batch canvas, ABC: 68 modules of 6, x 0..407")
        << QByteArray("ABC") << 0 << batchCanvas << omitted << QByteArray("ABC") << 6 << 408;
    *row("batch canvas, 33 characters") << QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVW") << 0 << batchCanvas
                                        << omitted << QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVW") << 1 << 398;
    *row("bounds: left 10, top 5, bottom 60, right omitted")
        << QByteArray("AB") << 1 << mainCanvas << bounds(10, 5, 0, 60) << QByteArray("AB") << 5 << 295;
    *row("bounds: exactly n pixels between left and right")
        << QByteArray("AB") << 1 << mainCanvas << bounds(20, 0, 77, 0) << QByteArray("AB") << 1 << 77;
    *row("bounds: right beyond the canvas, cut at its edge")
        << QByteArray("AB") << 1 << mainCanvas << bounds(0, 0, 570, 0) << QByteArray("AB") << 10 << 570;
}

void DrawBarcodeTest::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(int, codeSet);
    QFETCH(QSize, canvasSize);
    QFETCH(Bounds, bounds);
    QFETCH(QByteArray, folded);
    QFETCH(int, moduleWidth);
    QFETCH(int, symbolEnd);
    const auto [left, top, right, bottom] = bounds;

    const auto canvas = makeCanvas(canvasSize.width(), canvasSize.height());
    canvas->clear();
    const QRgb background = canvas->backgroundColor().rgb();
    Text variable = textOf(text);
    Text message = "left alone";
    QVERIFY(drawBarcode(*canvas, variable, static_cast<CodeSet>(codeSet), left, top, right, bottom, &message));
    QCOMPARE(bytes(variable), folded);
    QCOMPARE(bytes(message), QByteArray("left alone"));
    QVERIFY(canvas->brushColor() == black);

    // Every pixel: black over the bar modules, between top and bottom, and
    // the background everywhere else.
    const ModuleString modules = encodeModules(variable, static_cast<CodeSet>(codeSet));
    const std::vector<Bar> bars = barsOf(modules, left, moduleWidth);
    QCOMPARE(left + static_cast<int>(modules.size()) * moduleWidth, symbolEnd);
    const QImage image = canvas->image();
    const QString difference =
        firstDifference(image, expectedBars(image, background, bars, top, bottom == 0 ? canvasSize.height() : bottom));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // The symbol reads back as the folded text. One with no data symbol
    // carries nothing to read: its modules must be start A, check 0, stop.
    if (variable.empty()) {
        // clang-format off
        QCOMPARE(modules, ModuleString("bbwbwwwwbww" "bbwbbwwbbww" "bbwwwbbbwbwbb"));
        // clang-format on
    } else if (symbolEnd <= canvasSize.width()) {
        // clang-format off
        QCOMPARE(scanned(image, background), folded);
        // clang-format on
    }
}

void DrawBarcodeTest::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("codeSet");
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<QPoint>("leftRight");  // left and right bounds; 0 = omitted
    QTest::addColumn<QByteArray>("folded");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("brushBlack");  // only the width check comes after the brush

    const QSize mainCanvas(328, 80);
    const QPoint omitted(0, 0);
    const QByteArray chinese = messages::noChinese;
    const QByteArray digitsOnly = messages::setCDigitsOnly;
    const QByteArray evenLength = messages::setCEvenLength;
    const QByteArray outsideB = messages::outsideSetB;
    const QByteArray outsideA = messages::outsideSetA;
    const QByteArray tooNarrow = messages::canvasTooNarrow;
    auto row = [](const char* name) { return &QTest::newRow(name); };

    // 1: a two-byte character left after folding, whatever the code set.
    *row("Chinese, set A") << QByteArray("\xb0\xa1") << 0 << mainCanvas << omitted << QByteArray("\xb0\xa1") << chinese
                           << false;
    *row("Chinese, set B, after a full-width letter")
        << QByteArray("\xa3\xc1\xb0\xa1") << 1 << mainCanvas << omitted << QByteArray("A\xb0\xa1") << chinese << false;
    *row("Chinese in an otherwise valid set C text") << QByteArray("12\xb0\xa1"
                                                                   "34")
                                                     << 2 << mainCanvas << omitted
                                                     << QByteArray("12\xb0\xa1"
                                                                   "34")
                                                     << chinese << false;
    *row("Chinese before odd length, set C")
        << QByteArray("1\xb0\xa1") << 2 << mainCanvas << omitted << QByteArray("1\xb0\xa1") << chinese << false;
    *row("Chinese in a text too long for the canvas")
        << QByteArray(40, 'A') + QByteArray("\xb0\xa1") << 0 << mainCanvas << omitted
        << QByteArray(40, 'A') + QByteArray("\xb0\xa1") << chinese << false;
    *row("a four-byte GB18030 character (an emoji)") << QByteArray("A\x95\x32\x82\x36") << 1 << mainCanvas << omitted
                                                     << QByteArray("A\x95\x32\x82\x36") << chinese << false;
    // 2: set C takes digits only, and at least two of them.
    *row("set C, empty") << QByteArray() << 2 << mainCanvas << omitted << QByteArray() << digitsOnly << false;
    *row("set C, leading space") << QByteArray(" 12") << 2 << mainCanvas << omitted << QByteArray(" 12") << digitsOnly
                                 << false;
    *row("set C, plus sign") << QByteArray("+12") << 2 << mainCanvas << omitted << QByteArray("+12") << digitsOnly
                             << false;
    *row("set C, minus sign") << QByteArray("-123") << 2 << mainCanvas << omitted << QByteArray("-123") << digitsOnly
                              << false;
    *row("set C, decimal point") << QByteArray("12.5") << 2 << mainCanvas << omitted << QByteArray("12.5") << digitsOnly
                                 << false;
    *row("set C, exponent") << QByteArray("1e3") << 2 << mainCanvas << omitted << QByteArray("1e3") << digitsOnly
                            << false;
    *row("set C, full-width letter") << QByteArray("12\xa3\xc1") << 2 << mainCanvas << omitted << QByteArray("12A")
                                     << digitsOnly << false;
    // 3: set C takes digits in pairs.
    *row("set C, 12345") << QByteArray("12345") << 2 << mainCanvas << omitted << QByteArray("12345") << evenLength
                         << false;
    *row("set C, 53 digits: odd before too wide")
        << QByteArray(53, '7') << 2 << mainCanvas << omitted << QByteArray(53, '7') << evenLength << false;
    // 4: set B is 32..126.
    *row("set B, tab") << QByteArray("A\tB") << 1 << mainCanvas << omitted << QByteArray("A\tB") << outsideB << false;
    *row("set B, DEL") << QByteArray("AB\x7f") << 1 << mainCanvas << omitted << QByteArray("AB\x7f") << outsideB
                       << false;
    *row("set B, out of range and too long") << QByteArray(40, 'b') + '\x1f' << 1 << mainCanvas << omitted
                                             << QByteArray(40, 'b') + '\x1f' << outsideB << false;
    // 5: set A is 32..95: no lower case.
    *row("set A, abc") << QByteArray("abc") << 0 << mainCanvas << omitted << QByteArray("abc") << outsideA << false;
    *row("set A, full-width abc folds to abc") << QByteArray("\xa3\xe1\xa3\xe2\xa3\xe3") << 0 << mainCanvas << omitted
                                               << QByteArray("abc") << outsideA << false;
    *row("set A, tab (a batch line)") << QByteArray("A\tB") << 0 << mainCanvas << omitted << QByteArray("A\tB")
                                      << outsideA << false;
    *row("set A, grave accent") << QByteArray("`") << 0 << mainCanvas << omitted << QByteArray("`") << outsideA
                                << false;
    *row("set A, tilde") << QByteArray("A~") << 0 << mainCanvas << omitted << QByteArray("A~") << outsideA << false;
    // 6: fewer pixels than modules.
    *row("set A, 27 characters") << QByteArray(27, 'A') << 0 << mainCanvas << omitted << QByteArray(27, 'A')
                                 << tooNarrow << true;
    *row("set B, 27 characters") << QByteArray(27, 'z') << 1 << mainCanvas << omitted << QByteArray(27, 'z')
                                 << tooNarrow << true;
    *row("set C, 54 digits") << QByteArray(54, '9') << 2 << mainCanvas << omitted << QByteArray(54, '9') << tooNarrow
                             << true;
    *row("batch canvas, 34 characters") << QByteArray(34, 'Q') << 0 << QSize(408, 112) << omitted << QByteArray(34, 'Q')
                                        << tooNarrow << true;
    *row("canvas one pixel narrower than n = 57")
        << QByteArray("AB") << 1 << QSize(56, 80) << omitted << QByteArray("AB") << tooNarrow << true;
    *row("right < left") << QByteArray("AB") << 1 << mainCanvas << QPoint(100, 50) << QByteArray("AB") << tooNarrow
                         << true;
    *row("right < left by more than n: negative width")
        << QByteArray("AB") << 1 << mainCanvas << QPoint(300, 10) << QByteArray("AB") << tooNarrow << true;
    *row("left one pixel short of n before right")
        << QByteArray("AB") << 1 << mainCanvas << QPoint(21, 77) << QByteArray("AB") << tooNarrow << true;
}

void DrawBarcodeTest::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(int, codeSet);
    QFETCH(QSize, canvasSize);
    QFETCH(QPoint, leftRight);
    QFETCH(QByteArray, folded);
    QFETCH(QByteArray, message);
    QFETCH(bool, brushBlack);

    const auto canvas = makeCanvas(canvasSize.width(), canvasSize.height());
    canvas->clear();
    Text variable = textOf(text);
    Text handedBack;
    QVERIFY(!drawBarcode(*canvas, variable, static_cast<CodeSet>(codeSet), leftRight.x(), 0, leftRight.y(), 0,
                         &handedBack));

    QCOMPARE(bytes(handedBack), message);
    QCOMPARE(bytes(variable), folded);
    QCOMPARE(canvas->brushColor() == black, brushBlack);
    QCOMPARE(canvas->textPosition(), QPoint(0, lineHeight() + 2));

    // No bar, and the message at the top-left corner exactly as writeLine
    // writes it.
    const QImage expected = refusalImage(canvasSize.width(), canvasSize.height(), {textOf(message)});
    QVERIFY(hasInk(expected, QRect(0, 0, 40, lineHeight()), canvas->backgroundColor().rgb()));
    const QString difference = firstDifference(canvas->image(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void DrawBarcodeTest::refusalsTouchNoCanvasPropertyBeforeTheWidthCheck()
{
    // The text checks read nothing of the canvas and change nothing but
    // what writeLine writes; the width check comes after the brush.
    RecordingSurface canvas(328, 80);
    Text text = "abc";
    QVERIFY(!drawBarcode(canvas, text, codeSetA));
    QCOMPARE(joined(callsOn(canvas)), joined({"write " + Text(messages::outsideSetA)}));

    canvas.calls.clear();
    text = Text(27, 'A');
    QVERIFY(!drawBarcode(canvas, text, codeSetA));
    QCOMPARE(joined(callsOn(canvas)),
             joined({"width", "height", "brush black", "write " + Text(messages::canvasTooNarrow)}));
}

void DrawBarcodeTest::twoRefusalsInARowWriteOneBelowTheOther()
{
    const auto canvas = makeCanvas(328, 80);
    canvas->clear();
    Text first = "abc";
    Text second = "12345";
    QVERIFY(!drawBarcode(*canvas, first, codeSetA));
    QVERIFY(!drawBarcode(*canvas, second, codeSetC));

    const int h = lineHeight();
    QCOMPARE(canvas->textPosition(), QPoint(0, 2 * (h + 2)));
    const QRgb background = canvas->backgroundColor().rgb();
    QVERIFY(hasInk(canvas->image(), QRect(0, h + 2, 328, h), background));
    const QImage expected = refusalImage(328, 80, {messages::outsideSetA, messages::setCEvenLength});
    const QString difference = firstDifference(canvas->image(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void DrawBarcodeTest::aRefusalWritesOverWhatTheCanvasShows()
{
    // Without a clear in between, the message lands on the bars: nothing is
    // erased.
    const auto canvas = makeCanvas(328, 80);
    canvas->clear();
    Text text = "AB";
    QVERIFY(drawBarcode(*canvas, text, codeSetB));
    const QImage bars = canvas->image();
    Text refused = "abc";
    QVERIFY(!drawBarcode(*canvas, refused, codeSetA));

    const auto reference = makeCanvas(328, 80);
    reference->clear();
    QVERIFY(drawBarcode(*reference, text, codeSetB));
    reference->writeLine(messages::outsideSetA);
    const QString difference = firstDifference(canvas->image(), reference->image());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Below the message the bars are untouched.
    const int below = lineHeight() + 2;
    QVERIFY(firstDifference(canvas->image().copy(0, below, 328, 80 - below), bars.copy(0, below, 328, 80 - below))
                .isEmpty());
}

QTEST_MAIN(DrawBarcodeTest)
#include "canvas_draw_barcode_test.moc"
