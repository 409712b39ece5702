// What the canvases of both windows tell assistive tools: their accessible
// name is the folded text of the barcode drawn, the refusal message written,
// or empty when blank, and it follows every redraw.

#include "batch_window_support.h"
#include "main_window_test_support.h"

#include "render/messages.h"
#include "ui/main_window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

namespace {

// The name as an assistive tool reads it, through the accessible interface.
QString accessibleName(Canvas* canvas)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(canvas);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QString message(const char* gbk) { return fromGbk(gbk); }

}  // namespace

class CanvasAccessibleNameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> mainWindow_;

private slots:
    void initTestCase() { main_window_test::startLikeTheProgram(); }
    void cleanupTestCase() { mainWindow_.reset(); }

    void canvasRole()
    {
        MainWindow window;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.canvas1());
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Canvas);
    }

    // Each row types into the same main window, one text after the other,
    // so every name replaces the one before.
    void mainWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("bars") << QStringLiteral("AB-12") << QStringLiteral("AB-12");
        QTest::newRow("full width folded") << QStringLiteral("ＡＢ１２") << QStringLiteral("AB12");
        QTest::newRow("lower case") << QStringLiteral("abc") << message(messages::outsideSetA);
        QTest::newRow("bars after refusal") << QStringLiteral("Q7") << QStringLiteral("Q7");
        QTest::newRow("Chinese") << QStringLiteral("条码") << message(messages::noChinese);
        QTest::newRow("cleared after refusal") << QString() << QString();
        QTest::newRow("too long") << QString(27, QLatin1Char('A')) << message(messages::canvasTooNarrow);
        QTest::newRow("longest") << QString(26, QLatin1Char('A')) << QString(26, QLatin1Char('A'));
        QTest::newRow("cleared after bars") << QString() << QString();
    }

    void mainWindow()
    {
        if (!mainWindow_) {
            mainWindow_ = std::make_unique<MainWindow>();
            mainWindow_->show();
            QCOMPARE(accessibleName(mainWindow_->canvas1()), QString());
        }
        QFETCH(QString, typed);
        QFETCH(QString, name);
        mainWindow_->edit1()->setText(typed);
        QCOMPARE(accessibleName(mainWindow_->canvas1()), name);
    }

    void batchWindow()
    {
        using namespace batch_test;
        FakeDesktop desktop;
        Files files;
        const QString path = files.write(QStringLiteral("lines.txt"), std::string("AB\r\nabc\r\n\r\n\xa3\xc3\xa3\xc4"));
        QVERIFY(!path.isEmpty());
        desktop.answers.push_back(path);

        BatchWindow window;
        window.show();
        QCOMPARE(accessibleName(window.canvas1()), QString());
        window.button1()->click();

        const auto space = [&] { emit window.label2()->feedback(globals().nextKeyId, 0); };
        const auto backspace = [&] { emit window.label2()->feedback(globals().previousKeyId, 0); };
        window.button3()->click();
        QCOMPARE(accessibleName(window.canvas1()), QStringLiteral("AB"));
        space();
        QCOMPARE(accessibleName(window.canvas1()), message(messages::outsideSetA));
        space();  // the empty line: the symbol of an empty text
        QCOMPARE(accessibleName(window.canvas1()), QString());
        space();  // ＣＤ in GBK full-width letters, folded
        QCOMPARE(accessibleName(window.canvas1()), QStringLiteral("CD"));
        backspace();
        backspace();
        QCOMPARE(accessibleName(window.canvas1()), message(messages::outsideSetA));
        backspace();
        QCOMPARE(accessibleName(window.canvas1()), QStringLiteral("AB"));
    }
};

QTEST_MAIN(CanvasAccessibleNameTest)
#include "canvas_accessible_name_test.moc"
