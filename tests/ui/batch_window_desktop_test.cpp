// Lists from the desktop in the Qt windows: a column pasted with Ctrl+V, a
// file dropped on either window, the files as operators have them, and the
// main window's paste of one cell. Read back from the controls and the
// canvas pixels.

#include "batch_window_support.h"

#include "render/messages.h"
#include "ui/main_window.h"
#include "ui/startup.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

using namespace batch_test;

namespace {

const Message clipboardEmpty{QStringLiteral("剪贴板中没有文字"), 0};
const Message noFileToOpen{QStringLiteral("清单来自剪贴板，没有文件可打开"), 0};

// A drop of the files' URLs, as a file manager makes it, at the widget's
// middle; returns whether the widget took it.
bool dropFiles(QWidget* widget, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    // File managers give the names as text as well: an edit box would take
    // them as typed.
    QStringList names;
    for (const QUrl& url : urls) names << url.toString();
    data.setText(names.join(QLatin1Char('\n')));
    const QPoint middle = widget->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

class BatchDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        startProgramState();
        QGuiApplication::clipboard()->clear();
    }

    // Ctrl+V takes the clipboard's column as the list: （剪贴板） in the path
    // box, 确定开始 enabled, its lines stepped as a file's; a Chinese cell is
    // refused with its label readable.
    void ctrlVPastesAColumn()
    {
        FakeDesktop desktop;
        BatchWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QGuiApplication::clipboard()->setText(QStringLiteral("P001\r\n条码\r\nP003\r\n"));
        QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(globals().batchLines.count(), 3);
        QCOMPARE(window.edit1()->text(), QStringLiteral("（剪贴板）"));
        QVERIFY(window.button3()->isEnabled());
        QVERIFY(desktop.messages.empty());

        window.button3()->click();
        QCOMPARE(decodeBarcode(window.canvas1()->image()), std::optional<std::string>("P001"));
        emit window.label2()->feedback(globals().nextKeyId, 0);
        QVERIFY(sameImage(window.canvas1()->image(), refusalCanvas(messages::noChinese)));
        QCOMPARE(window.label1()->text(), QStringLiteral("条码"));

        window.button2()->click();
        QCOMPARE(desktop.messages, std::vector<Message>{noFileToOpen});
        QVERIFY(desktop.opened.isEmpty());
    }

    // Nothing to paste: a box says so, and the list stays.
    void emptyClipboardSaysSo()
    {
        FakeDesktop desktop;
        Files files;
        BatchWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        desktop.answers.push_back(files.write(QStringLiteral("two.txt"), "AB\r\nCD\r\n"));
        window.button1()->click();
        QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(desktop.messages, std::vector<Message>{clipboardEmpty});
        QCOMPARE(globals().batchLines.count(), 2);
        QCOMPARE(window.edit1()->text(), files.path(QStringLiteral("two.txt")));
    }

    // A character GBK cannot hold arrives as 〓, as it does from a file, and
    // is refused: never folded into an ASCII "?" and drawn.
    void pastedTextOutsideGbk()
    {
        FakeDesktop desktop;
        BatchWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QGuiApplication::clipboard()->setText(QStringLiteral("A\u00C0\n"));
        QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
        window.button3()->click();
        QCOMPARE(window.label1()->text(), QStringLiteral("A〓"));
        QVERIFY(sameImage(window.canvas1()->image(), refusalCanvas(messages::noChinese)));
    }

    // A second list clears the canvas and 标签1 until a line is shown.
    void secondListClearsTheCanvas()
    {
        FakeDesktop desktop;
        Files files;
        BatchWindow window;
        window.show();
        desktop.answers.push_back(files.write(QStringLiteral("one.txt"), "AB\r\n"));
        window.button1()->click();
        window.button3()->click();
        QCOMPARE(decodeBarcode(window.canvas1()->image()), std::optional<std::string>("AB"));
        desktop.answers.push_back(files.write(QStringLiteral("two.txt"), "CD\r\n"));
        window.button1()->click();
        QVERIFY(sameImage(window.canvas1()->image(), blankCanvas()));
        QCOMPARE(window.label1()->text(), QString());
    }

    // The files of the table: five lines each, the third Chinese,
    // the others read back from the bars.
    void sampleFiles_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"lines_gbk_crlf.txt", "lines_utf8_crlf.txt", "lines_utf8_bom_crlf.txt",
                                 "lines_utf16le_bom_crlf.txt", "lines_utf8_lf.txt"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void sampleFiles()
    {
        QFETCH(QString, name);
        FakeDesktop desktop;
        BatchWindow window;
        window.show();
        desktop.answers.push_back(QStringLiteral(QUOBIX_TEST_DATA "/") + name);
        window.button1()->click();
        QCOMPARE(globals().batchLines.count(), 5);
        window.button3()->click();
        const char* const codes[] = {"ORDER 001", "P-2024-17", nullptr, "XY 42", "LAST.5"};
        for (const char* code : codes) {
            if (code) {
                QCOMPARE(decodeBarcode(window.canvas1()->image()), std::optional<std::string>(code));
                QCOMPARE(window.label1()->text(), QString::fromLatin1(code));
            } else {
                QVERIFY(sameImage(window.canvas1()->image(), refusalCanvas(messages::noChinese)));
                QCOMPARE(window.label1()->text(), QStringLiteral("条码测试"));
            }
            emit window.label2()->feedback(globals().nextKeyId, 0);
        }
        QVERIFY(desktop.messages.size() == 1);  // 没有了, past the fifth
    }

    // A file dropped on the batch window loads as if chosen; the dialog then
    // starts with it. A drop without a local file is not taken.
    void dropOnTheBatchWindow()
    {
        FakeDesktop desktop;
        Files files;
        const QString path = files.write(QStringLiteral("dropped.txt"), "P1\nP2\n");
        BatchWindow window;
        window.show();
        QVERIFY(!dropFiles(&window, {QUrl(QStringLiteral("https://example.invalid/a.txt"))}));
        QCOMPARE(globals().batchLines.count(), 0);
        QVERIFY(dropFiles(&window, {QUrl::fromLocalFile(path)}));
        QCOMPARE(globals().batchLines.count(), 2);
        QCOMPARE(window.edit1()->text(), path);
        QVERIFY(window.button3()->isEnabled());
        window.button1()->click();  // cancelled: the file is loaded again
        QCOMPARE(desktop.initialFiles, QStringList{path});
    }

    // A file dropped on the main window, on its edit box too, opens the
    // batch window and loads the file there; the box keeps its text.
    void dropOnTheMainWindow_data()
    {
        QTest::addColumn<bool>("onEditBox");
        QTest::newRow("window") << false;
        QTest::newRow("edit box") << true;
    }
    void dropOnTheMainWindow()
    {
        QFETCH(bool, onEditBox);
        FakeDesktop desktop;
        Files files;
        const QString path = files.write(QStringLiteral("dropped.txt"), "P1\r\nP2\r\nP3\r\n");
        MainWindow main;
        main.show();
        QVERIFY(dropFiles(onEditBox ? static_cast<QWidget*>(main.edit1()) : &main, {QUrl::fromLocalFile(path)}));
        auto* batch = qobject_cast<BatchWindow*>(main.batchWindow());
        QVERIFY(batch);
        const std::unique_ptr<QWidget> owned(batch);
        QVERIFY(batch->isVisible());
        QCOMPARE(globals().batchLines.count(), 3);
        QCOMPARE(batch->edit1()->text(), path);
        QCOMPARE(main.edit1()->text(), QString());
        // A second drop goes to the same window.
        QVERIFY(dropFiles(&main, {QUrl::fromLocalFile(files.write(QStringLiteral("b.txt"), "Q1\r\n"))}));
        QCOMPARE(main.batchWindow(), batch);
        QCOMPARE(globals().batchLines.count(), 1);
    }

    // A paste into the main window's box drops the line ends at the end: one
    // spreadsheet cell gives its barcode.
    void mainWindowPasteDropsLineEnds()
    {
        MainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.edit1()->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("P001\r\n"));
        QTest::keyClick(main.edit1(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(main.edit1()->text(), QStringLiteral("P001"));
        QCOMPARE(image_checks::scanCode128(main.canvas1()->image(), qRgb(255, 255, 255), 24), std::optional<std::string>("P001"));
        // Line ends inside the text stay, and are refused as typed.
        main.edit1()->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("P0\r\n01\n"));
        QTest::keyClick(main.edit1(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(main.edit1()->text(), QStringLiteral("P0\r\n01"));
        // A character of four bytes in GB18030 is pasted as it was copied.
        main.edit1()->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("A\U0001F600\r\n"));
        QTest::keyClick(main.edit1(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(main.edit1()->text(), QStringLiteral("A\U0001F600"));
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);
    BatchDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "batch_window_desktop_test.moc"
