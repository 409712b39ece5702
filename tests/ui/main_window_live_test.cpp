// The live barcode of the main window, driven through its edit box as a user
// types, and read back from the canvas pixels.

#include "main_window_test_support.h"

#include "ui/gbk.h"
#include "render/messages.h"
#include "ui/main_window.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace main_window_test;

namespace {

enum class Entry { Typed, Inserted };
enum class Shows { Bars, Message };

}  // namespace

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Shows)

class MainWindowLiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    QImage canvasImage() const { return window->canvas1()->image(); }
    QSize canvasSize() const { return window->canvas1()->size(); }

    // The canvas must show exactly `expected`; `what` names it in a failure.
    void expectCanvas(const QImage& expected, const char* what)
    {
        const QString difference = firstDifference(canvasImage(), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(what), difference)));
    }

    std::optional<std::string> scanned() const
    {
        return scanCode128(canvasImage(), window->canvas1()->backgroundColor().rgb());
    }

    void backspaces(int count)
    {
        for (int i = 0; i < count; ++i) QTest::keyClick(window->edit1(), Qt::Key_Backspace);
    }

private slots:
    void initTestCase() { startLikeTheProgram(); }

    void init()
    {
        window = shownMainWindow();
        QVERIFY(window);
        window->edit1()->setFocus();
    }

    void cleanup()
    {
        window.reset();
        globals().mainText.clear();
    }

    void startsBlank()
    {
        QVERIFY(window->edit1()->text().isEmpty());
        expectCanvas(blank(canvasSize()), "before any typing");
    }

    // What the canvas shows after one entry into an empty edit box.
    void outcome_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<Shows>("shows");
        QTest::addColumn<QByteArray>("drawn");  // GBK: the text of the bars, or the message

        const QByteArray alphabet = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QTest::newRow("upper case") << QStringLiteral("AB") << Entry::Typed << Shows::Bars << QByteArray("AB");
        QTest::newRow("digits, space, punctuation")
            << QStringLiteral("12 -/.$+%") << Entry::Typed << Shows::Bars << QByteArray("12 -/.$+%");
        QTest::newRow("underscore, last of set A")
            << QStringLiteral("_") << Entry::Typed << Shows::Bars << QByteArray("_");
        QTest::newRow("lower case") << QStringLiteral("a") << Entry::Typed << Shows::Message
                                    << QByteArray(messages::outsideSetA);
        QTest::newRow("lower case after upper")
            << QStringLiteral("Ab") << Entry::Typed << Shows::Message << QByteArray(messages::outsideSetA);
        QTest::newRow("grave accent, first past set A")
            << QStringLiteral("`") << Entry::Typed << Shows::Message << QByteArray(messages::outsideSetA);
        QTest::newRow("full-width letters")
            << QStringLiteral("ＡＢ") << Entry::Inserted << Shows::Bars << QByteArray("AB");
        QTest::newRow("full-width digits")
            << QStringLiteral("１２３") << Entry::Inserted << Shows::Bars << QByteArray("123");
        QTest::newRow("emoji") << QStringLiteral("😀") << Entry::Inserted << Shows::Message
                               << QByteArray(messages::noChinese);
        QTest::newRow("emoji between letters")
            << QStringLiteral("A😀B") << Entry::Inserted << Shows::Message << QByteArray(messages::noChinese);
        QTest::newRow("Chinese") << QStringLiteral("中") << Entry::Inserted << Shows::Message
                                 << QByteArray(messages::noChinese);
        QTest::newRow("26 characters, the widest")
            << QString::fromLatin1(alphabet) << Entry::Typed << Shows::Bars << alphabet;
        QTest::newRow("27 characters") << QString::fromLatin1(alphabet + "0") << Entry::Typed << Shows::Message
                                       << QByteArray(messages::canvasTooNarrow);
    }

    void outcome()
    {
        QFETCH(QString, entered);
        QFETCH(Entry, entry);
        QFETCH(Shows, shows);
        QFETCH(QByteArray, drawn);

        if (entry == Entry::Typed) {
            QTest::keyClicks(window->edit1(), entered);
        } else {
            window->edit1()->insert(entered);
        }

        // The edit box keeps what was entered; only mainText is folded.
        QCOMPARE(window->edit1()->text(), entered);
        const Text drawnText = textOf(drawn);
        if (shows == Shows::Bars) {
            QCOMPARE(bytes(globals().mainText), drawn);
            expectCanvas(referenceDrawing(canvasSize(), drawnText), "bars");
            QCOMPARE(scanned(), std::optional<std::string>(drawnText));
        } else {
            // Never a "?" for a character GBK cannot hold.
            QVERIFY(!bytes(globals().mainText).contains('?'));
            expectCanvas(referenceMessage(canvasSize(), drawnText.c_str()), "message");
            QCOMPARE(scanned(), std::nullopt);
            // One line at the top-left corner, nothing below it.
            const int below = lineHeight() + 2;
            QVERIFY(hasInk(canvasImage(), QRect(0, 0, canvasSize().width(), below),
                           window->canvas1()->backgroundColor().rgb()));
            QVERIFY(!hasInk(canvasImage(), QRect(0, below, canvasSize().width(), canvasSize().height() - below),
                            window->canvas1()->backgroundColor().rgb()));
        }
    }

    // Each keystroke redraws from a cleared canvas: nothing of the drawing
    // before it is left.
    void typingAThenB()
    {
        QTest::keyClick(window->edit1(), 'A');
        QCOMPARE(window->edit1()->text(), QStringLiteral("A"));
        expectCanvas(referenceDrawing(canvasSize(), "A"), "after A");
        QTest::keyClick(window->edit1(), 'B');
        QCOMPARE(window->edit1()->text(), QStringLiteral("AB"));
        expectCanvas(referenceDrawing(canvasSize(), "AB"), "after AB");
        QCOMPARE(scanned(), std::optional<std::string>("AB"));
        QCOMPARE(bytes(globals().mainText), QByteArray("AB"));
    }

    void deletingBackToEmptyLeavesTheCanvasBlank()
    {
        QTest::keyClicks(window->edit1(), QStringLiteral("AB"));
        backspaces(1);
        expectCanvas(referenceDrawing(canvasSize(), "A"), "after deleting B");
        backspaces(1);
        QVERIFY(window->edit1()->text().isEmpty());
        QVERIFY(globals().mainText.empty());
        expectCanvas(blank(canvasSize()), "after deleting everything");
    }

    // A message is cleared away too, not only bars.
    void deletingARefusedTextLeavesTheCanvasBlank()
    {
        QTest::keyClicks(window->edit1(), QStringLiteral("a"));
        expectCanvas(referenceMessage(canvasSize(), messages::outsideSetA), "lower case");
        backspaces(1);
        expectCanvas(blank(canvasSize()), "after deleting the lower-case letter");
    }

    void the27thCharacterAndBack()
    {
        const QString twentySix = QStringLiteral("QUOBIX7 CODE-128/012345678");
        QCOMPARE(twentySix.size(), 26);
        const Text drawn = twentySix.toStdString();
        QTest::keyClicks(window->edit1(), twentySix);
        QCOMPARE(scanned(), std::optional<std::string>(drawn));
        QTest::keyClick(window->edit1(), '9');
        expectCanvas(referenceMessage(canvasSize(), messages::canvasTooNarrow), "27 characters");
        backspaces(1);
        QCOMPARE(window->edit1()->text(), twentySix);
        expectCanvas(referenceDrawing(canvasSize(), drawn), "back to 26");
        QCOMPARE(scanned(), std::optional<std::string>(drawn));
    }

    // A refusal after a drawing, and a drawing after a refusal, each start
    // from a cleared canvas.
    void refusalAndRecovery()
    {
        QTest::keyClicks(window->edit1(), QStringLiteral("AB"));
        window->edit1()->insert(QStringLiteral("😀"));
        expectCanvas(referenceMessage(canvasSize(), messages::noChinese), "emoji after AB");
        // An emoji is two UTF-16 units but one character to delete.
        backspaces(1);
        QCOMPARE(window->edit1()->text(), QStringLiteral("AB"));
        expectCanvas(referenceDrawing(canvasSize(), "AB"), "emoji deleted");
    }

    // A text set by the program is a change like any other.
    void programmaticChangeRedraws()
    {
        window->edit1()->setText(QStringLiteral("XYZ"));
        expectCanvas(referenceDrawing(canvasSize(), "XYZ"), "setText");
        window->edit1()->clear();
        expectCanvas(blank(canvasSize()), "clear");
    }

    // 单选框1 has no handler: clicking it while checked leaves it checked and
    // paints nothing, so a mark made on the canvas survives.
    void clickingTheCheckedRadioButtonRedrawsNothing()
    {
        QTest::keyClicks(window->edit1(), QStringLiteral("AB"));
        Canvas* canvas = window->canvas1();
        canvas->fillRectangle(320, 70, 324, 74);  // right of the symbol, in the brush left black
        const QImage marked = canvas->image();
        QVERIFY(marked != referenceDrawing(canvasSize(), "AB"));

        QTest::mouseClick(window->radio1(), Qt::LeftButton);
        QVERIFY(window->radio1()->isChecked());
        QVERIFY(!window->radio2()->isChecked());
        expectCanvas(marked, "after the click");
        QCOMPARE(bytes(globals().mainText), QByteArray("AB"));
    }

    // Qt's default limit of 32,767 characters is lifted: 40,000 characters
    // go in, by insertion and then by typing, and come back out whole.
    void editBoxHasNoLengthLimitOfItsOwn()
    {
        QVERIFY(window->edit1()->maxLength() > 40000);
        const QString many(39999, QLatin1Char('7'));
        window->edit1()->insert(many);
        QTest::keyClick(window->edit1(), '8');
        const QString text = window->edit1()->text();
        QCOMPARE(text.size(), 40000);
        QCOMPARE(text, many + QLatin1Char('8'));
        QCOMPARE(globals().mainText.size(), std::size_t{40000});
        expectCanvas(referenceMessage(canvasSize(), messages::canvasTooNarrow), "40,000 characters");
    }
};

QTEST_MAIN(MainWindowLiveTest)
#include "main_window_live_test.moc"
