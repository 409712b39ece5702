// The check of scans in the Qt batch window: 复选框1 and 标签4 as the
// window builds and carries them out, with the scans of the hot key
// facility replaced by the test's (FakeDesktop).

#include "batch_window_support.h"

#include "symbology/symbol_table.h"
#include "ui/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace batch_test;

// Each private slot runs as a test; QTest calls init before every one, so each test starts from
// the same program state.
class BatchScanTest : public QObject {
    Q_OBJECT

private slots:
    void init() { startProgramState(); }

    // Supplies two rows: with keys seen, 复选框1 is enabled and has no tooltip; without them it is
    // disabled and carries the given tooltip.
    void unavailableWhereKeysCannotBeSeen_data()
    {
        QTest::addColumn<bool>("keysSeen");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("keys seen") << true << QString();
        QTest::newRow("keys not seen") << false << QStringLiteral("此桌面不向程序提供按键，无法核对扫描");
    }

    void unavailableWhereKeysCannotBeSeen()
    {
        QFETCH(bool, keysSeen);
        QFETCH(QString, toolTip);
        // The FakeDesktop must exist before the window is built, and keysSeen is set first, since
        // the window's state is compared right after construction.
        FakeDesktop desktop;
        desktop.keysSeen = keysSeen;
        BatchWindow window;
        QCOMPARE(window.check1()->isEnabled(), keysSeen);
        QCOMPARE(window.check1()->toolTip(), toolTip);
        // In both rows the box starts unchecked.
        QVERIFY(!window.check1()->isChecked());
    }

    // The new controls come last in the Tab order, after the laid-out ones.
    void tabOrder()
    {
        FakeDesktop desktop;
        desktop.keysSeen = true;
        BatchWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<QWidget*> chain;
        // Starting at button3, follow the focus chain once around, keeping only widgets that take
        // Tab focus, until the walk returns to button3.
        QWidget* widget = window.button3();
        do {
            if (widget->focusPolicy() & Qt::TabFocus) chain << widget;
            widget = widget->nextInFocusChain();
        } while (widget != window.button3());
        const QList<QWidget*> expected = {window.button3(), window.button2(), window.button1(), window.edit1(),
                                          window.check1()};
        QCOMPARE(chain, expected);
    }

    // Scans step the window while 复选框1 is checked; 标签4 says where the
    // operator is, in red when a scan differs, cut to fit.
    void scansStepTheWindow()
    {
        FakeDesktop desktop;
        desktop.keysSeen = true;
        Files files;
        // The queued answer is what the fake file dialog returns on its next opening, a file of
        // two CRLF lines: AB, then CD.
        desktop.answers.push_back(files.write(QStringLiteral("lines.txt"), "AB\r\nCD\r\n"));
        BatchWindow window;
        window.show();
        window.button1()->click();
        window.button3()->click();
        QLabel* status = window.label4();
        QCOMPARE(status->text(), QStringLiteral("第 1 / 2 行"));
        // While 复选框1 is unchecked the window has handed no scan handler to onScan.
        QVERIFY(!desktop.scanHandler);

        window.check1()->click();
        QVERIFY(desktop.scanHandler);
        // A scan equal to the current line advances: label1 now shows the second line.
        desktop.scanHandler(QStringLiteral("AB"));
        QCOMPARE(window.label1()->text(), QStringLiteral("CD"));
        QCOMPARE(status->text(), QStringLiteral("第 2 / 2 行"));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::black));

        // Long enough that the message must be elided to fit 标签4's contents rectangle.
        const QString wrong = QStringLiteral("WRONG SCAN 0123456789 0123456789");
        desktop.scanHandler(wrong);
        // A mismatch does not advance; label1 still shows CD.
        QCOMPARE(window.label1()->text(), QStringLiteral("CD"));
        QVERIFY2(status->text().startsWith(QStringLiteral("扫描内容不符：WRONG")), qPrintable(status->text()));
        QVERIFY2(status->text().endsWith(QStringLiteral("…")), qPrintable(status->text()));
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <= status->contentsRect().width());
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        desktop.scanHandler(QStringLiteral("CD"));
        QCOMPARE(status->text(), QStringLiteral("全部扫完"));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::black));
        // No message box was raised at any point in the scanning.
        QVERIFY(desktop.messages.empty());

        // Unchecking clears the handler and checking sets it again; closing the window clears it
        // as well.
        window.check1()->click();
        QVERIFY(!desktop.scanHandler);
        window.check1()->click();
        QVERIFY(desktop.scanHandler);
        window.close();
        QVERIFY(!desktop.scanHandler);
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);
    BatchScanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "batch_window_scan_test.moc"
