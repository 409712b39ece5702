// The main window's life among the program's windows: 按钮1 opens one batch
// window and brings it back, closing the main window leaves the batch window
// running, and a fatal error shows its box and ends the process with -1.

#include "main_window_test_support.h"

#include "base/fatal_error.h"
#include "base/messages.h"
#include "ui/batch_window.h"
#include "ui/main_window.h"
#include "app/texts.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace main_window_test;

namespace {

// The reports a fatal error can make, and the box text each one shows.
struct FatalCase {
    const char* name;
    int code;
    const char* message;  // GBK
    const char16_t* shown;
};

const FatalCase fatalCases[] = {
    {"position past the end", 1, messages::indexPastEnd,
     u"运行时出错!\r\n错误代码：1\r\n错误信息：数组成员引用下标超出定义范围"},
    {"code 0: no code line", 0, messages::mainWindowFailed, u"运行时出错!\r\n错误信息：载入启动窗口失败"},
    {"empty message: no message line", 4, "", u"运行时出错!\r\n错误代码：4"},
    {"negative code", -7, "x", u"运行时出错!\r\n错误代码：-7\r\n错误信息：x"},
};

constexpr char fatalChildVariable[] = "QUOBIX_TEST_FATAL_CASE";

void printField(const char* name, const QString& value)
{
    std::printf("%s=%s\n", name, value.toUtf8().toBase64().constData());
    std::fflush(stdout);
}

// Runs in a child process: the program's set-up, then one fatal error. The
// box it shows is described on standard output and confirmed with OK; what
// follows must be the end of the process with exit code -1.
int runFatalErrorChild(int argc, char* argv[], const FatalCase& fatal)
{
    QApplication application(argc, argv);
    startLikeTheProgram();
    installFatalErrorBox();

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        watch.stop();
        printField("title", box->windowTitle());
        printField("text", box->text());
        printField("icon", QString::number(box->icon()));
        printField("buttons", QString::number(box->buttons().size()));
        printField("modality", QString::number(box->windowModality()));
        box->button(QMessageBox::Ok)->click();
    });
    watch.start(5);
    QTimer::singleShot(0, [&] { fatalError(fatal.code, fatal.message); });
    QTimer::singleShot(10000, [] { std::_Exit(4); });
    application.exec();
    return 3;  // the loop must never end
}

}  // namespace

class MainWindowLifecycleTest : public QObject {
    Q_OBJECT

private:
    QPointer<MainWindow> window;

private slots:
    void initTestCase() { startLikeTheProgram(); }

    void init()
    {
        // As runProgram makes it.
        window = new MainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) delete top;
    }

    void batchButtonOpensOneWindowAndBringsItBack()
    {
        QVERIFY(!window->batchWindow());
        QTest::mouseClick(window->button1(), Qt::LeftButton);
        QPointer<QWidget> batch = window->batchWindow();
        QVERIFY(batch);
        QVERIFY(qobject_cast<BatchWindow*>(batch));
        QVERIFY(QTest::qWaitForWindowExposed(batch));
        // Not owned by the main window: a window with its own taskbar entry,
        // and both usable side by side.
        QCOMPARE(batch->parentWidget(), nullptr);
        QVERIFY(!batch->isModal());
        QVERIFY(window->isVisible());

        batch->showMinimized();
        QVERIFY(batch->isMinimized());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(window->button1(), Qt::LeftButton);
        QCOMPARE(window->batchWindow(), batch.data());
        QVERIFY(!batch->isMinimized());
        QVERIFY(batch->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(batch));

        // Not minimised: made the active window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(window->button1(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(batch));

        int batchWindows = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) batchWindows += qobject_cast<BatchWindow*>(top) ? 1 : 0;
        QCOMPARE(batchWindows, 1);
    }

    // Once closed, the batch window is made afresh by the next click.
    void batchWindowClosedThenOpenedAgain()
    {
        QTest::mouseClick(window->button1(), Qt::LeftButton);
        QPointer<QWidget> first = window->batchWindow();
        QVERIFY(first);
        first->close();
        QTRY_VERIFY(!first);
        QVERIFY(!window->batchWindow());
        QTest::mouseClick(window->button1(), Qt::LeftButton);
        QVERIFY(window->batchWindow());
        QVERIFY(window->batchWindow()->isVisible());
    }

    // The loop ends only when the last window has closed: closing the main
    // window first leaves the batch window open and the program running.
    // Run inside QApplication::exec, where Qt reports and acts on the last
    // window closing.
    void closingMainWindowKeepsBatchWindowRunning()
    {
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QTest::keyClicks(window->edit1(), QStringLiteral("AB"));
        QTest::mouseClick(window->button1(), Qt::LeftButton);
        QPointer<QWidget> batch = window->batchWindow();
        QVERIFY(batch);
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

        bool mainGone = false;
        bool batchAloneRunning = false;
        int closedWhileBatchOpen = -1;
        QTimer::singleShot(0, [&] { window->close(); });
        QTimer::singleShot(200, [&] {
            mainGone = !window;  // deleted on close
            batchAloneRunning = batch && batch->isVisible();
            closedWhileBatchOpen = int(lastClosed.count());
            if (batch) batch->close();
        });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // the loop did not end
        const int exitCode = QApplication::exec();

        QVERIFY(mainGone);
        QVERIFY(batchAloneRunning);
        QCOMPARE(closedWhileBatchOpen, 0);
        QCOMPARE(lastClosed.count(), 1);
        QCOMPARE(exitCode, 0);
    }

    // The box of a fatal error: title 错误, the error icon, one OK button,
    // the lines of the report; after OK the process ends with exit code -1.
    void fatalErrorBox_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(fatalCases)); ++i) QTest::newRow(fatalCases[i].name) << i;
    }

    void fatalErrorBox()
    {
        QFETCH(int, index);
        const FatalCase& fatal = fatalCases[index];
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(fatalChildVariable), QString::number(index));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));

        QMap<QString, QString> fields;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                fields.insert(QString::fromLatin1(line.left(equals)),
                              QString::fromUtf8(QByteArray::fromBase64(line.mid(equals + 1))));
        }
        const QByteArray errors = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 255);  // -1
        QVERIFY2(fields.contains(QStringLiteral("title")), errors.constData());
        QCOMPARE(fields.value(QStringLiteral("title")), QStringLiteral("错误"));
        QCOMPARE(fields.value(QStringLiteral("text")), QString::fromUtf16(fatal.shown));
        QCOMPARE(fields.value(QStringLiteral("icon")), QString::number(QMessageBox::Critical));
        QCOMPARE(fields.value(QStringLiteral("buttons")), QStringLiteral("1"));
        QCOMPARE(fields.value(QStringLiteral("modality")), QString::number(Qt::ApplicationModal));
        // The same report also goes to standard error, in GBK.
        const std::string report = fatalErrorText(fatal.code, fatal.message);
        QVERIFY(errors.contains(QByteArray(report.data(), qsizetype(report.size()))));
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(fatalChildVariable)) {
        const int index = qEnvironmentVariableIntValue(fatalChildVariable);
        if (index < 0 || index >= int(std::size(fatalCases))) return 2;
        return runFatalErrorChild(argc, argv, fatalCases[index]);
    }
    QApplication application(argc, argv);
    MainWindowLifecycleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_lifecycle_test.moc"
