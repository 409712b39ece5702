// Both windows place every symbol that fits with a quiet zone of 10 modules
// on each side, counting the window background beside the canvas: the bars
// on the canvas are drawBarcode's at the placement worked out in
// symbol_placement.h, the whole window decodes when set in a dark frame (as
// a window manager draws one), and refusals look as they always did.

#include "batch_window_support.h"
#include "main_window_test_support.h"
#include "symbol_placement.h"

#include "ui/gbk.h"
#include "render/messages.h"
#include "ui/batch_window.h"
#include "ui/main_window.h"
#include "ui/startup.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace symbol_placement;

namespace {

const QByteArray setAText = QByteArrayLiteral("QUOBIX7 CODE-128 #42/AZ09_");          // 26 characters
const QByteArray batchText = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456");  // 33 characters

QString describe(std::pair<int, int> columns)
{
    return QStringLiteral("%1..%2").arg(columns.first).arg(columns.second);
}

// What the canvas must show: the symbol of `drawn` in `codeSet` at its
// placement, or the one line `refusal` at the top-left corner, or nothing.
// Empty when it does; otherwise what differs.
QString canvasProblem(const QImage& canvas, const WindowGeometry& window, const Text& drawn, CodeSet codeSet,
                      const QByteArray& refusal, QRgb background)
{
    if (!refusal.isEmpty()) {
        Canvas reference;
        reference.resize(window.canvasSize);
        reference.clear();
        reference.writeLine(Text(refusal.constData()));
        const QString difference = image_checks::firstDifference(canvas, reference.image());
        return difference.isEmpty() ? QString() : QStringLiteral("refusal: %1").arg(difference);
    }
    const int dataSymbols = static_cast<int>(drawn.size() / codeSetFacts(codeSet).chunkSize);
    const std::optional<Placement> where = placement(window, moduleCount(dataSymbols));
    if (!where) return QStringLiteral("the test's text does not fit the canvas");
    // The outermost bars first, for a readable failure.
    const std::pair<int, int> columns = barColumns(canvas, window.canvasSize.height() / 2, background);
    if (columns != std::pair(where->left, where->right)) {
        return QStringLiteral("bars over x %1, expected %2 (%3 px a module)")
            .arg(describe(columns), describe({where->left, where->right}))
            .arg(where->moduleWidth);
    }
    const QString difference = image_checks::firstDifference(canvas, symbolAt(window, drawn, codeSet, *where));
    return difference.isEmpty() ? QString() : QStringLiteral("bars: %1").arg(difference);
}

// The Code 128 text read off the whole window set in a black frame of 4 px:
// the light between the symbol and the frame is all the quiet zone there is.
std::optional<std::string> decodeInDarkFrame(QWidget& window)
{
    return image_checks::scanCode128(window.grab().toImage(), qRgb(0, 0, 0), 4);
}

void selectCodeSet(MainWindow& window, CodeSet codeSet)
{
    // 单选框1 checked is set A, 单选框2 set B, neither set C.
    if (codeSet == codeSetB) {
        window.radio2()->setChecked(true);
    } else if (codeSet == codeSetC) {
        window.radio1()->group()->setExclusive(false);
        window.radio1()->setChecked(false);
        window.radio2()->setChecked(false);
    }
}

}  // namespace

class WindowQuietZoneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { main_window_test::startLikeTheProgram(); }

    void init() { startProgramState(); }

    // Every length the main window holds in set A, and set B and C texts
    // through its code-set logic. refusal: the message instead of bars.
    void mainWindowPlacement_data()
    {
        QTest::addColumn<int>("codeSetNumber");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QByteArray>("drawn");  // GBK, the folded text
        QTest::addColumn<QByteArray>("refusal");

        for (int length = 0; length <= 26; ++length) {
            const QByteArray text = setAText.left(length);
            QTest::addRow("set A, %d characters", length)
                << int(codeSetA) << QString::fromLatin1(text) << text << QByteArray();
        }
        QTest::newRow("set A, full-width AB")
            << int(codeSetA) << QStringLiteral("ＡＢ") << QByteArray("AB") << QByteArray();
        QTest::newRow("set A, 27 characters") << int(codeSetA) << QString::fromLatin1(setAText + "0") << QByteArray()
                                              << QByteArray(messages::canvasTooNarrow);
        QTest::newRow("set A, lower case")
            << int(codeSetA) << QStringLiteral("Ab") << QByteArray() << QByteArray(messages::outsideSetA);
        QTest::newRow("set A, Chinese") << int(codeSetA) << QStringLiteral("条码") << QByteArray()
                                        << QByteArray(messages::noChinese);

        const QByteArray lowerCase = QByteArrayLiteral("abcdefghijklmnopqrstuvwxyz");
        for (int length : {1, 2, 13, 26}) {
            QTest::addRow("set B, %d characters", length)
                << int(codeSetB) << QString::fromLatin1(lowerCase.left(length)) << lowerCase.left(length)
                << QByteArray();
        }
        QTest::newRow("set B, 27 characters") << int(codeSetB) << QString::fromLatin1(lowerCase + "~") << QByteArray()
                                              << QByteArray(messages::canvasTooNarrow);
        QTest::newRow("set B, a tab") << int(codeSetB) << QStringLiteral("a\tb") << QByteArray()
                                      << QByteArray(messages::outsideSetB);

        const QByteArray digits = QByteArrayLiteral("0123456789").repeated(6);
        for (int length : {2, 4, 20, 52}) {
            QTest::addRow("set C, %d digits", length)
                << int(codeSetC) << QString::fromLatin1(digits.left(length)) << digits.left(length) << QByteArray();
        }
        QTest::newRow("set C, 54 digits") << int(codeSetC) << QString::fromLatin1(digits.left(54)) << QByteArray()
                                          << QByteArray(messages::canvasTooNarrow);
        QTest::newRow("set C, odd count")
            << int(codeSetC) << QStringLiteral("123") << QByteArray() << QByteArray(messages::setCEvenLength);
        QTest::newRow("set C, a letter") << int(codeSetC) << QStringLiteral("12A4") << QByteArray()
                                         << QByteArray(messages::setCDigitsOnly);
    }

    void mainWindowPlacement()
    {
        QFETCH(int, codeSetNumber);
        const CodeSet codeSet = static_cast<CodeSet>(codeSetNumber);
        QFETCH(QString, entered);
        QFETCH(QByteArray, drawn);
        QFETCH(QByteArray, refusal);

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        selectCodeSet(window, codeSet);
        window.edit1()->setText(entered);

        const QImage canvas = window.canvas1()->image();
        const QRgb background = window.canvas1()->backgroundColor().rgb();
        if (entered.isEmpty()) {
            // An empty text only clears the canvas.
            QCOMPARE(
                image_checks::firstDifference(canvas, main_window_test::blank(symbol_placement::mainWindow.canvasSize)),
                QString());
            return;
        }
        const QString problem = canvasProblem(canvas, symbol_placement::mainWindow, image_checks::textOf(drawn),
                                              codeSet, refusal, background);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const std::optional<std::string> decoded = decodeInDarkFrame(window);
        if (refusal.isEmpty()) {
            QCOMPARE(decoded, std::optional<std::string>(drawn.toStdString()));
        } else {
            QCOMPARE(decoded, std::nullopt);
        }
    }

    // Every line length the batch window holds, and lines it refuses.
    void batchWindowPlacement_data()
    {
        QTest::addColumn<QByteArray>("line");  // GBK, as in the file
        QTest::addColumn<QByteArray>("drawn");
        QTest::addColumn<QByteArray>("refusal");

        for (int length = 0; length <= 33; ++length) {
            QTest::addRow("%d characters", length) << batchText.left(length) << batchText.left(length) << QByteArray();
        }
        QTest::newRow("full-width AB") << QByteArray("\xA3\xC1\xA3\xC2") << QByteArray("AB") << QByteArray();
        QTest::newRow("34 characters") << batchText + "7" << QByteArray() << QByteArray(messages::canvasTooNarrow);
        QTest::newRow("lower case") << QByteArray("abc") << QByteArray() << QByteArray(messages::outsideSetA);
        QTest::newRow("Chinese") << QByteArray("\xCC\xF5\xC2\xEB") << QByteArray() << QByteArray(messages::noChinese);
    }

    void batchWindowPlacement()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, drawn);
        QFETCH(QByteArray, refusal);

        batch_test::FakeDesktop desktop;
        batch_test::Files files;
        const QString path = files.write(QStringLiteral("lines.txt"), line.toStdString() + "\r\n");
        QVERIFY(!path.isEmpty());
        BatchWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desktop.answers.push_back(path);
        window.button1()->click();
        window.button3()->click();
        QVERIFY(desktop.messages.empty());

        const QString problem =
            canvasProblem(window.canvas1()->image(), symbol_placement::batchWindow, image_checks::textOf(drawn),
                          codeSetA, refusal, window.canvas1()->backgroundColor().rgb());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // zxing-cpp reads no symbol without data; the empty line is checked
        // by its pixels alone.
        if (!refusal.isEmpty()) {
            QCOMPARE(decodeInDarkFrame(window), std::nullopt);
        } else if (!drawn.isEmpty()) {
            QCOMPARE(decodeInDarkFrame(window), std::optional<std::string>(drawn.toStdString()));
        }
    }

    // The placements worked out by hand: module width, first bar, end of the
    // last bar.
    void workedExamples_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("moduleWidth");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");

        QTest::newRow("main, AB") << false << QByteArray("AB") << 4 << 52 << 280;
        QTest::newRow("main, 26 characters") << false << setAText << 1 << 5 << 326;
        QTest::newRow("batch, empty line") << true << QByteArray() << 7 << 77 << 322;
        QTest::newRow("batch, 33 characters") << true << batchText << 1 << 1 << 399;
    }

    void workedExamples()
    {
        QFETCH(bool, batch);
        QFETCH(QByteArray, text);
        QFETCH(int, moduleWidth);
        QFETCH(int, left);
        QFETCH(int, right);

        batch_test::FakeDesktop desktop;
        batch_test::Files files;
        std::unique_ptr<QWidget> window;
        Canvas* canvas = nullptr;
        if (batch) {
            auto* batchWindow = new BatchWindow;
            window.reset(batchWindow);
            canvas = batchWindow->canvas1();
            desktop.answers.push_back(files.write(QStringLiteral("line.txt"), text.toStdString() + "\r\n"));
            batchWindow->button1()->click();
            batchWindow->button3()->click();
        } else {
            auto* mainWindow = new MainWindow;
            window.reset(mainWindow);
            canvas = mainWindow->canvas1();
            mainWindow->edit1()->setText(QString::fromLatin1(text));
        }
        const QImage image = canvas->image();
        const QRgb background = canvas->backgroundColor().rgb();
        QCOMPARE(barColumns(image, image.height() / 2, background), std::pair(left, right));
        // Every symbol starts with the start symbol's 2-module bar and ends
        // with the stop symbol's 2-module bar.
        const QRgb black = qRgb(0, 0, 0) & RGB_MASK;
        QCOMPARE(image.pixel(left + 2 * moduleWidth - 1, 40) & RGB_MASK, black);
        QCOMPARE(image.pixel(left + 2 * moduleWidth, 40) & RGB_MASK, background & RGB_MASK);
        QCOMPARE(image.pixel(right - 2 * moduleWidth, 40) & RGB_MASK, black);
        QCOMPARE(image.pixel(right - 2 * moduleWidth - 1, 40) & RGB_MASK, background & RGB_MASK);
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    WindowQuietZoneTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_quiet_zone_test.moc"
