// The batch window's life around the stepping: its claims on Space and
// Backspace, presses that arrive while a message box is open, closing and
// opening it again, and the 打开文件 button.

#include "batch_window_support.h"

#include "app/texts.h"
#include "symbology/symbol_table.h"
#include "ui/main_window.h"
#include "ui/startup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace batch_test;

namespace {

const Message noMore{QStringLiteral("没有了"), 16};

// Which id a refusal that comes after the claims names.
enum Later { next, previous, oldNext, oldPrevious, zero };
const Message chooseFirst{QStringLiteral("请先选择文件"), 0};

void pressSpace(BatchWindow& window) { emit window.label2()->feedback(globals().nextKeyId, 0); }

void pressBackspace(BatchWindow& window) { emit window.label2()->feedback(globals().previousKeyId, 0); }

void choose(BatchWindow& window, FakeDesktop& desktop, const QString& path)
{
    desktop.answers.push_back(path);
    window.button1()->click();
}

// Closes the window as the user does and lets Qt delete it.
void closeWindow(QPointer<BatchWindow>& window)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool showsBarsOf(const BatchWindow& window, const Text& text)
{
    return sameImage(window.canvas1()->image(), barsCanvas(text)) && window.label1()->text() == fromGbk(text);
}

}  // namespace

class BatchLifecycleTest : public QObject {
    Q_OBJECT

private slots:
    void init() { startProgramState(); }

    // Each path load gives the old claims back before claiming again, so the
    // system never refuses a key that this window itself still holds.
    void claimsAreReleasedBeforeClaimingAgain()
    {
        FakeDesktop desktop;
        Files files;
        const QString first = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\n");
        const QString second = files.write(QStringLiteral("b.txt"), "EF\r\nGH\r\n");
        auto window = std::make_unique<BatchWindow>();
        window->show();

        choose(*window, desktop, first);
        QCOMPARE(desktop.log, QStringList({QStringLiteral("claim 32 -> 101"), QStringLiteral("claim 8 -> 102")}));
        for (const Claim& claim : desktop.claims) {
            QCOMPARE(claim.owner, window.get());
            QCOMPARE(claim.target, window->label2());
            QCOMPARE(claim.modifierCode, 0);
        }
        QCOMPARE(globals().nextKeyId, 101);
        QCOMPARE(globals().previousKeyId, 102);

        desktop.log.clear();
        choose(*window, desktop, second);
        QCOMPARE(desktop.log, QStringList({QStringLiteral("release 101"), QStringLiteral("release 102"),
                                           QStringLiteral("claim 32 -> 103"), QStringLiteral("claim 8 -> 104")}));
        pressSpace(*window);
        QVERIFY(showsBarsOf(*window, "EF"));

        // A cancelled dialog loads the same path again, and claims again.
        desktop.log.clear();
        desktop.answers.push_back(std::nullopt);
        window->button1()->click();
        QCOMPARE(desktop.log, QStringList({QStringLiteral("release 103"), QStringLiteral("release 104"),
                                           QStringLiteral("claim 32 -> 105"), QStringLiteral("claim 8 -> 106")}));
        pressSpace(*window);
        pressSpace(*window);
        QVERIFY(showsBarsOf(*window, "GH"));
        pressBackspace(*window);
        QVERIFY(showsBarsOf(*window, "EF"));
        QVERIFY(desktop.messages.empty());

        // Closing gives both keys back to the other programs.
        desktop.log.clear();
        QPointer<BatchWindow> closing(window.release());
        closeWindow(closing);
        QVERIFY(!closing);
        QCOMPARE(desktop.log, QStringList({QStringLiteral("release 105"), QStringLiteral("release 106")}));
        QVERIFY(desktop.claimed.empty());
    }

    // When neither key can be had, at once or when the desktop answers
    // later, the window says so once; one key of the two still steps.
    void refusedKeysAreReportedOnce_data()
    {
        QTest::addColumn<QList<int>>("heldElsewhere");  // key codes refused at once
        QTest::addColumn<QList<int>>("later");          // refusals after the claims, in order
        QTest::addColumn<int>("boxes");

        QTest::newRow("both held elsewhere") << QList<int>{32, 8} << QList<int>{} << 1;
        QTest::newRow("Space held elsewhere") << QList<int>{32} << QList<int>{} << 0;
        QTest::newRow("Backspace held elsewhere") << QList<int>{8} << QList<int>{} << 0;
        QTest::newRow("both refused later") << QList<int>{} << QList<int>{next, previous} << 1;
        QTest::newRow("one refused later") << QList<int>{} << QList<int>{previous} << 0;
        QTest::newRow("Space at once, Backspace later") << QList<int>{32} << QList<int>{previous} << 1;
        QTest::newRow("refusals of old ids") << QList<int>{} << QList<int>{oldNext, oldPrevious} << 0;
        QTest::newRow("refusal of id 0") << QList<int>{32} << QList<int>{zero} << 0;
    }

    void refusedKeysAreReportedOnce()
    {
        QFETCH(QList<int>, heldElsewhere);
        QFETCH(QList<int>, later);
        QFETCH(int, boxes);
        const Message refusal{fromGbk(messages::hotKeysRefused), 16};
        QCOMPARE(refusal.text, QStringLiteral("全局热键注册失败，空格键和删除键无法使用"));

        FakeDesktop desktop;
        Files files;
        const QString path = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\n");
        auto window = std::make_unique<BatchWindow>();
        window->show();
        QVERIFY(desktop.refusalHandler);

        // A first load whose ids are then replaced by a second one.
        choose(*window, desktop, path);
        const int firstNextId = globals().nextKeyId;
        const int firstPreviousId = globals().previousKeyId;
        desktop.messages.clear();
        for (const int key : heldElsewhere) desktop.heldElsewhere.insert(key);
        choose(*window, desktop, path);
        for (const int which : later) {
            const int id = which == next          ? globals().nextKeyId
                           : which == previous    ? globals().previousKeyId
                           : which == oldNext     ? firstNextId
                           : which == oldPrevious ? firstPreviousId
                                                  : 0;
            desktop.refusalHandler(id);
        }
        if (boxes == 1) {
            // Loading again, and refusing again, says nothing more.
            choose(*window, desktop, path);
            desktop.refusalHandler(globals().nextKeyId);
            desktop.refusalHandler(globals().previousKeyId);
        }

        const std::vector<Message> expected(static_cast<size_t>(boxes), refusal);
        QVERIFY2(desktop.messages == expected,
                 qPrintable(desktop.messages.empty() ? QStringLiteral("no box") : describe(desktop.messages.front())));

        // A closed window hears of no refusal any more.
        QPointer<BatchWindow> closing(window.release());
        closeWindow(closing);
        QVERIFY(!desktop.refusalHandler);
    }

    void destroyingWithoutCloseReleasesTheClaims()
    {
        FakeDesktop desktop;
        Files files;
        auto window = std::make_unique<BatchWindow>();
        choose(*window, desktop, files.write(QStringLiteral("a.txt"), "AB\r\n"));
        QCOMPARE(desktop.claimed.size(), size_t(2));
        window.reset();
        QVERIFY(desktop.claimed.empty());
    }

    // The navigation state outlives the window; the new window starts as laid
    // out and knows of no confirmed file.
    void closeAndReopen()
    {
        FakeDesktop desktop;
        Files files;
        const QString path = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\n");
        QPointer<BatchWindow> window = new BatchWindow;
        window->show();
        choose(*window, desktop, path);
        window->button3()->click();
        pressSpace(*window);
        QVERIFY(showsBarsOf(*window, "CD"));
        closeWindow(window);
        QVERIFY(!window);
        QVERIFY(desktop.claimed.empty());

        auto reopened = std::make_unique<BatchWindow>();
        reopened->show();
        QCOMPARE(reopened->edit1()->text(), QStringLiteral("选择编辑好的文本文档，一行对应一个条码"));
        QVERIFY(!reopened->button3()->isEnabled());
        QCOMPARE(reopened->label1()->text(), QString());
        QVERIFY(sameImage(reopened->canvas1()->image(), blankCanvas()));
        QCOMPARE(reopened->dialogFileName(), QString());
        QCOMPARE(globals().nextLineNumber, 3);
        QCOMPARE(globals().currentLine, Text("CD"));
        QCOMPARE(globals().batchLines.count(), 2);

        // The first dialog here is cancelled: still nothing confirmed in this
        // window, so a step asks for a file and then redraws the line of
        // now, which the load of the empty path has emptied.
        desktop.answers.push_back(std::nullopt);
        reopened->button1()->click();
        QCOMPARE(desktop.initialFiles.last(), QString());
        QCOMPARE(reopened->edit1()->text(), QString());
        QVERIFY(globals().nextKeyId != 0 && globals().previousKeyId != 0);
        pressSpace(*reopened);
        QCOMPARE(desktop.messages, std::vector<Message>({chooseFirst}));
        QVERIFY(showsBarsOf(*reopened, ""));

        choose(*reopened, desktop, path);
        pressSpace(*reopened);
        QVERIFY(showsBarsOf(*reopened, "AB"));
        QCOMPARE(globals().nextLineNumber, 2);
    }

    // Choosing another file while a line of the old one is shown: the canvas
    // and the label are cleared by the load, and a step that finds no line
    // redraws the empty line, nothing of the old file's freed bytes. The old
    // file is larger than any buffer malloc keeps for reuse, so its bytes
    // are unmapped once freed: a line drawn from them would fail.
    void reloadClearsTheShownLine()
    {
        FakeDesktop desktop;
        Files files;
        const QString first = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\n" + std::string(34'000'000, 'Z'));
        const QString second = files.write(QStringLiteral("b.txt"), "XY\r\n");
        BatchWindow window;
        window.show();
        choose(window, desktop, first);
        window.button3()->click();
        pressSpace(window);
        QVERIFY(showsBarsOf(window, "CD"));

        choose(window, desktop, second);
        QCOMPARE(globals().batchLines.count(), 1);
        QCOMPARE(globals().currentLine, Text());
        QVERIFY(sameImage(window.canvas1()->image(), blankCanvas()));
        QCOMPARE(window.label1()->text(), QString());

        pressBackspace(window);
        QCOMPARE(desktop.messages, std::vector<Message>({noMore}));
        QVERIFY(showsBarsOf(window, ""));
        QCOMPARE(window.canvas1()->accessibleName(), QString());

        pressSpace(window);
        QVERIFY(showsBarsOf(window, "XY"));
    }

    // A press handled inside an open box runs to its end; the waiting run
    // then redraws whatever currentLine holds by then.
    void pressesWhileABoxIsOpen()
    {
        FakeDesktop desktop;
        Files files;
        BatchWindow window;
        window.show();
        choose(window, desktop, files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\nEF\r\n"));
        window.button3()->click();  // AB shown, next line 2

        QStringList seen;  // what each nested run left on the screen
        desktop.whileBoxOpen = [&](const Message&) {
            if (desktop.openBoxes == 1) {
                pressSpace(window);  // CD
                seen << window.label1()->text();
                pressSpace(window);  // EF
                seen << window.label1()->text();
                pressSpace(window);  // 没有了 again, nested one deeper
                seen << window.label1()->text();
            } else if (desktop.openBoxes == 2) {
                pressBackspace(window);  // CD
                seen << window.label1()->text();
                QVERIFY(showsBarsOf(window, "CD"));
            }
        };
        pressBackspace(window);  // 没有了: line 1 has no line before it
        QCOMPARE(desktop.messages, std::vector<Message>({noMore, noMore}));
        QCOMPARE(seen,
                 QStringList({QStringLiteral("CD"), QStringLiteral("EF"), QStringLiteral("CD"), QStringLiteral("CD")}));
        QCOMPARE(globals().nextLineNumber, 3);
        QCOMPARE(globals().currentLine, Text("CD"));
        QVERIFY(showsBarsOf(window, "CD"));
    }

    // Keys repeating fast while boxes keep opening: no read outside the
    // lines, and the state always describes the line on the screen.
    void keyRepeatWhileBoxesAreOpen()
    {
        FakeDesktop desktop;
        Files files;
        BatchWindow window;
        window.show();
        choose(window, desktop, files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\nEF\r\n"));
        const int lineCount = 3;

        unsigned seed = 12345;
        int presses = 0;
        QStringList broken;
        auto check = [&] {
            const int next = globals().nextLineNumber;
            if (next < 1 || next > lineCount + 1) broken << QStringLiteral("nextLineNumber %1").arg(next);
            if (next >= 2 && globals().currentLine != Text(globals().batchLines.at(next - 1)))
                broken << QStringLiteral("currentLine is not line %1").arg(next - 1);
        };
        auto pressSome = [&] {
            // A burst of random presses; on three lines the ends come often.
            for (int i = 0; i < 4 && presses < 300; ++i, ++presses) {
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % 2 == 0)
                    pressSpace(window);
                else
                    pressBackspace(window);
                check();
            }
        };
        desktop.whileBoxOpen = [&](const Message&) {
            if (desktop.openBoxes <= 4) pressSome();
        };
        while (presses < 300) pressSome();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
        QVERIFY(desktop.messages.size() > 10);  // the boxes did open and nest
        QVERIFY(showsBarsOf(window, globals().currentLine));
    }

    // The user closes the window from inside a box's loop: the waiting run
    // finds no window to redraw, and the claims are given back. The window
    // is deleted once the press has been handled, not by the box's loop
    // (which runs the deferred deletions posted at its level): the press's
    // handler still runs on it.
    void windowClosedWhileABoxIsOpen()
    {
        FakeDesktop desktop;
        Files files;
        QPointer<BatchWindow> window = new BatchWindow;
        window->show();
        choose(*window, desktop, files.write(QStringLiteral("a.txt"), "AB\r\n"));
        bool keptInsideTheBox = false;
        desktop.whileBoxOpen = [&](const Message&) {
            closeWindow(window);
            keptInsideTheBox = window && !window->isVisible();
        };
        window->button3()->click();
        pressSpace(*window);  // 没有了, and the window closes while the box is open
        QVERIFY(keptInsideTheBox);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QCOMPARE(desktop.messages, std::vector<Message>({noMore}));
        QVERIFY(desktop.claimed.empty());
        QCOMPARE(globals().currentLine, Text("AB"));
    }

    void openFileOpensOnlyAChosenFile()
    {
        FakeDesktop desktop;
        Files files;
        BatchWindow window;
        window.show();

        window.button2()->click();  // the hint is no path
        desktop.answers.push_back(std::nullopt);
        window.button1()->click();
        window.button2()->click();  // nor is the empty text
        QVERIFY(desktop.opened.isEmpty());

        const QString path = files.write(QStringLiteral("清单 1.txt"), "AB\r\n");
        choose(window, desktop, path);
        window.button2()->click();
        QCOMPARE(desktop.opened, QStringList({path}));

        QVERIFY(QFile::remove(path));
        window.button2()->click();
        QCOMPARE(desktop.opened, QStringList({path}));
        QVERIFY(desktop.messages.empty());
    }

    // currentLine holds the folding that was drawn; the line in the list
    // stays as the file has it.
    void foldingLeavesTheListAsRead()
    {
        FakeDesktop desktop;
        Files files;
        BatchWindow window;
        choose(window, desktop, files.write(QStringLiteral("a.txt"), "\xA3\xC1\xA3\xC2\r\n"));
        window.button3()->click();
        QCOMPARE(globals().currentLine, Text("AB"));
        QCOMPARE(Text(globals().batchLines.at(1)), Text("\xA3\xC1\xA3\xC2"));
        QCOMPARE(decodeBarcode(window.canvas1()->image()), std::optional<std::string>("AB"));
    }

    void closingHandsTheFocusToTheMainWindow()
    {
        FakeDesktop desktop;
        auto* main = new MainWindow;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
        main->button1()->click();
        QPointer<BatchWindow> batch = qobject_cast<BatchWindow*>(main->batchWindow());
        QVERIFY(batch);
        batch->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(batch));
        closeWindow(batch);
        QTRY_COMPARE(QApplication::activeWindow(), main);

        // With the main window gone first, closing the batch window still
        // ends quietly.
        main->button1()->click();
        batch = qobject_cast<BatchWindow*>(main->batchWindow());
        QVERIFY(batch);
        QPointer<MainWindow> mainGone(main);
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!mainGone);
        closeWindow(batch);
        QVERIFY(!batch);
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);
    BatchLifecycleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "batch_window_lifecycle_test.moc"
