// A seeded random sample of texts in code sets A, B and C, of every length
// up to what the canvas holds, typed partly in full-width characters: each
// must be accepted, folded, drawn, and read back by zxing-cpp as its folded
// text on both windows' canvases.

#include "canvas_test_support.h"
#include "tests/support/loaded_symbol_table.h"

#include "ui/canvas.h"
#include "render/draw_barcode.h"
#include "symbology/encoder.h"
#include "symbology/symbol_table.h"

#include <QTest>

#include <random>

using namespace canvas_test;

namespace {

constexpr int sampleCount = 300;
constexpr unsigned seed = 20240607;

// A GBK full-width way of typing a printable ASCII byte: row A3 holds
// 0x21..0x7E at 0xA1..0xFE; the ideographic space, the stars and the
// full-width tilde are the other forms that fold.
Text fullWidthOf(char ascii, std::mt19937& random)
{
    switch (ascii) {
    case ' ': return "\xa1\xa1";
    case '*': return std::vector<Text>{"\xa3\xaa", "\xa1\xee", "\xa1\xef"}[random() % 3];
    case '~': return random() % 2 ? Text("\xa1\xab") : Text("\xa3\xfe");
    default: return Text{'\xa3', static_cast<char>(static_cast<unsigned char>(ascii) + 0x80)};
    }
}

}  // namespace

class ScanTest : public QObject {
    Q_OBJECT

    test_support::LoadedSymbolTable table_;

private slots:
    void randomTextsReadBack_data();
    void randomTextsReadBack();
};

void ScanTest::randomTextsReadBack_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("folded");
    QTest::addColumn<int>("codeSet");
    QTest::addColumn<int>("canvasWidth");
    QTest::addColumn<int>("canvasHeight");

    std::mt19937 random(seed);
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    for (int sample = 0; sample < sampleCount; ++sample) {
        const int codeSet = sample % 3;
        const bool batch = (sample / 3) % 2 == 1;
        const int width = batch ? 408 : 328;
        const int height = batch ? 112 : 80;
        // 11 modules per data symbol and 35 for start, check and stop.
        const int maxSymbols = (width - 35) / 11;
        const int symbols = sample % 10 < 2 ? maxSymbols : between(1, maxSymbols);
        const int length = codeSet == codeSetC ? 2 * symbols : symbols;

        Text typed;
        Text folded;
        for (int i = 0; i < length; ++i) {
            char ascii;
            if (codeSet == codeSetC) {
                ascii = static_cast<char>(between('0', '9'));
            } else {
                // Set A: 32..95 (no lower case); set B: 32..126.
                ascii = static_cast<char>(between(32, codeSet == codeSetA ? 95 : 126));
            }
            folded += ascii;
            typed += between(0, 3) == 0 ? fullWidthOf(ascii, random) : Text(1, ascii);
        }
        const QByteArray name = QByteArray::number(sample) + " set " + "ABC"[codeSet] + " on " +
                                QByteArray::number(width) + ": " + bytes(folded);
        QTest::newRow(name.constData()) << bytes(typed) << bytes(folded) << codeSet << width << height;
    }
}

void ScanTest::randomTextsReadBack()
{
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, folded);
    QFETCH(int, codeSet);
    QFETCH(int, canvasWidth);
    QFETCH(int, canvasHeight);

    const auto canvas = makeCanvas(canvasWidth, canvasHeight);
    canvas->clear();
    Text text = textOf(typed);
    Text message;
    const bool drawn = drawBarcode(*canvas, text, static_cast<CodeSet>(codeSet), 0, 0, 0, 0, &message);
    QVERIFY2(drawn, message.c_str());
    QCOMPARE(bytes(text), folded);

    const std::optional<std::string> read = scanCode128(canvas->image(), canvas->backgroundColor().rgb());
    QVERIFY2(read.has_value(), "no Code 128 symbol found");
    QCOMPARE(bytes(*read), folded);
}

QTEST_MAIN(ScanTest)
#include "canvas_scan_test.moc"
