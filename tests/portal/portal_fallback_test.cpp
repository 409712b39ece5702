// The batch window in a Wayland session whose portal cannot hold the keys,
// or stops holding them: the keys fall to the X11 grabs of the program's X
// display (an Xvfb of the test's own, standing in for XWayland), and come
// back to the portal when it is back. with_portal.sh puts on the private bus
// what QUOBIX_PORTAL_DESKTOP asks for: no portal, a portal without global
// shortcuts, or the real frontend with the test desktop. Run with
// QUOBIX_NO_X_DISPLAY set, there is no X display: nothing can hold the keys.

#include "test_desktop.h"
#include "tests/support/xvfb_test_main.h"
#include "tests/ui/batch_window_support.h"

#include "app/texts.h"
#include "hotkeys/hotkeys.h"
#include "ui/hotkey.h"
#include "ui/startup.h"

#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <memory>

using namespace batch_test;

namespace {

// Long enough to tell a late answer from none at all.
constexpr int patience = 10000;

QString desktopKind() { return qEnvironmentVariable("QUOBIX_PORTAL_DESKTOP", QStringLiteral("shortcuts")); }

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(patience)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Keys at the pace of a hand, so that none counts as typed data.
bool type(const QStringList& keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")} + keys);
}

// Another X11 program with the keyboard focus: an edit box that reports
// its text.
class FocusClient {
public:
    ~FocusClient()
    {
        process_.terminate();
        if (!process_.waitForFinished(patience)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool start()
    {
        process_.start(QStringLiteral(QUOBIX_FOCUS_CLIENT));
        if (!process_.waitForStarted(patience)) return false;
        const QString line = readLine();
        if (!line.startsWith(u"window:")) return false;
        window_ = line.mid(7);
        return true;
    }
    bool focus() { return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_}); }
    QString text()
    {
        while (process_.canReadLine()) {
            const QString line = readLine();
            if (line.startsWith(u"text:")) text_ = line.mid(5);
        }
        return text_;
    }

private:
    QString readLine()
    {
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < patience) process_.waitForReadyRead(100);
        return QString::fromUtf8(process_.readLine()).chopped(1);
    }

    QProcess process_;
    QString window_;
    QString text_;
};

QString holderOf(int id)
{
    const hotkeys::HotKeys* keys = hotkeys::HotKeys::instance();
    return keys ? keys->holderOf(id) : QString();
}

bool bothHeldBy(const QString& backend)
{
    return holderOf(globals().nextKeyId) == backend && holderOf(globals().previousKeyId) == backend;
}

}  // namespace

class PortalFallbackTest : public QObject {
    Q_OBJECT

private:
    void useRealKeys(FakeDesktop& fake)
    {
        BatchWindowServices& services = batchWindowServices();
        services.registerKey = fake.real().registerKey;
        services.releaseKey = fake.real().releaseKey;
        services.onKeyRefused = fake.real().onKeyRefused;
    }

    // A batch window with a file of five lines loaded; the focus goes back
    // to the other program.
    std::unique_ptr<BatchWindow> openAndLoad(FakeDesktop& fake)
    {
        useRealKeys(fake);
        auto window = std::make_unique<BatchWindow>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        fake.answers.push_back(files_.write(QStringLiteral("a.txt"), "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\n"));
        window->button1()->click();
        if (focusClient_ && !focusClient_->focus()) return nullptr;
        return window;
    }

    // Space, Space, Backspace step the list by X11 while the other program
    // has the focus, and it receives none of them: the x typed after them
    // arrives alone.
    void x11Steps()
    {
        const int before = globals().nextLineNumber;
        const QString text = focusClient_->text();
        QVERIFY(type({QStringLiteral("space"), QStringLiteral("space"), QStringLiteral("BackSpace")}));
        QTRY_COMPARE_WITH_TIMEOUT(globals().nextLineNumber, before + 1, patience);
        QVERIFY(type({QStringLiteral("x")}));
        QTRY_COMPARE_WITH_TIMEOUT(focusClient_->text(), text + u'x', patience);
        QCOMPARE(globals().nextLineNumber, before + 1);
    }

    TestDesktop desktop_;
    Files files_;
    std::unique_ptr<FocusClient> focusClient_;

private slots:
    void initTestCase()
    {
        startProgramState();
        QVERIFY(hotKeysSupported());
        if (qEnvironmentVariableIsSet("QUOBIX_NO_X_DISPLAY")) return;
        QCOMPARE(hotkeys::HotKeys::instance()->backendNames(),
                 (QStringList{QStringLiteral("portal"), QStringLiteral("x11")}));
        focusClient_ = std::make_unique<FocusClient>();
        QVERIFY(focusClient_->start());
    }

    // No portal, or one without global shortcuts: the X11 grabs hold the
    // keys from the load on, and no box says they cannot be had.
    void withoutPortalShortcutsTheX11GrabsHoldTheKeys()
    {
        if (desktopKind() == QStringLiteral("shortcuts") || !focusClient_) QSKIP("for a portal without shortcuts");
        FakeDesktop fake;
        auto window = openAndLoad(fake);
        QVERIFY(window);
        QVERIFY(globals().nextKeyId != 0 && globals().previousKeyId != 0);
        QTRY_VERIFY_WITH_TIMEOUT(bothHeldBy(QStringLiteral("x11")), patience);
        x11Steps();
        QVERIFY(fake.messages.empty());
    }

    // Nothing can hold the keys (no portal shortcuts, no X display): the
    // window says so, once.
    void withNothingToHoldThemTheBoxShowsOnce()
    {
        if (focusClient_) QSKIP("for a session without an X display");
        FakeDesktop fake;
        auto window = openAndLoad(fake);
        QVERIFY(window);
        const Message refusal{fromGbk(messages::hotKeysRefused), 16};
        QTRY_COMPARE_WITH_TIMEOUT(fake.messages.size(), size_t(1), patience);
        QVERIFY2(fake.messages.front() == refusal, qPrintable(describe(fake.messages.front())));
        fake.answers.push_back(files_.write(QStringLiteral("b.txt"), "L1\r\n"));
        window->button1()->click();
        QTest::qWait(300);
        QCOMPARE(fake.messages.size(), size_t(1));
    }

    // A desktop that refuses the bind, or binds nothing: the keys go on to
    // the X11 grabs, without a box.
    void refusedBindFallsToTheX11Grabs_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("the user refuses") << QStringLiteral("refuse");
        QTest::newRow("nothing bound") << QStringLiteral("empty");
    }

    void refusedBindFallsToTheX11Grabs()
    {
        if (desktopKind() != QStringLiteral("shortcuts")) QSKIP("for the test desktop");
        QFETCH(QString, answer);
        desktop_.setAnswer(answer);
        const auto grant = qScopeGuard([this] { desktop_.setAnswer(QStringLiteral("grant")); });
        const qsizetype binds = desktop_.calls(QStringLiteral("BindShortcuts")).size();
        FakeDesktop fake;
        auto window = openAndLoad(fake);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(bothHeldBy(QStringLiteral("x11")), patience);
        QCOMPARE(desktop_.calls(QStringLiteral("BindShortcuts")).size(), binds + 1);
        x11Steps();
        QVERIFY(fake.messages.empty());
    }

    // The desktop ends the session: the X11 grabs take the keys at once.
    void closedSessionFallsToTheX11Grabs()
    {
        if (desktopKind() != QStringLiteral("shortcuts")) QSKIP("for the test desktop");
        FakeDesktop fake;
        auto window = openAndLoad(fake);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(bothHeldBy(QStringLiteral("portal")), patience);
        QCOMPARE(desktop_.closeSessions(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(bothHeldBy(QStringLiteral("x11")), patience);
        x11Steps();
        QVERIFY(fake.messages.empty());
    }

    // The frontend ended mid-run and started again: the X11 grabs hold the
    // keys meanwhile; then the program binds a new session, its activations
    // step, and the X11 grabs are given back.
    void frontendThatComesBackBindsAgain()
    {
        if (desktopKind() != QStringLiteral("shortcuts")) QSKIP("for the test desktop");
        const qint64 frontendPid = qEnvironmentVariable("QUOBIX_PORTAL_FRONTEND_PID").toLongLong();
        QVERIFY(frontendPid > 0);
        FakeDesktop fake;
        auto window = openAndLoad(fake);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(bothHeldBy(QStringLiteral("portal")), patience);
        const int nextId = globals().nextKeyId;
        const int previousId = globals().previousKeyId;
        // The portal was told which window the keys are for.
        QCOMPARE(desktop_.calls(QStringLiteral("BindShortcuts")).last()[QStringLiteral("parent_window")].toString(),
                 QStringLiteral("x11:%1").arg(window->winId(), 0, 16));

        QCOMPARE(::kill(static_cast<pid_t>(frontendPid), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(bothHeldBy(QStringLiteral("x11")), patience);
        x11Steps();

        const qsizetype sessions = desktop_.calls(QStringLiteral("CreateSession")).size();
        QProcess frontend;
        frontend.setStandardOutputFile(QProcess::nullDevice());
        frontend.setStandardErrorFile(QProcess::nullDevice());
        frontend.start(qEnvironmentVariable("QUOBIX_PORTAL_FRONTEND"), {});
        const auto end = qScopeGuard([&] {
            frontend.terminate();
            if (!frontend.waitForFinished(patience)) {
                frontend.kill();
                frontend.waitForFinished();
            }
        });
        QVERIFY(frontend.waitForStarted(patience));
        QTRY_VERIFY_WITH_TIMEOUT(bothHeldBy(QStringLiteral("portal")), patience);
        QCOMPARE(desktop_.calls(QStringLiteral("CreateSession")).size(), sessions + 1);
        QVERIFY(
            !desktop_.calls(QStringLiteral("BindShortcuts")).last()[QStringLiteral("shortcuts")].toArray().isEmpty());
        QCOMPARE(globals().nextKeyId, nextId);
        QCOMPARE(globals().previousKeyId, previousId);

        const int before = globals().nextLineNumber;
        desktop_.activateIn(
            desktop_.calls(QStringLiteral("CreateSession")).last()[QStringLiteral("session")].toString(),
            QStringLiteral("space"));
        QTRY_COMPARE_WITH_TIMEOUT(globals().nextLineNumber, before + 1, patience);

        // X11 holds Space no more: the other program gets it.
        const QString text = focusClient_->text();
        QVERIFY(type({QStringLiteral("space")}));
        QTRY_COMPARE_WITH_TIMEOUT(focusClient_->text(), text + u' ', patience);
        QCOMPARE(globals().nextLineNumber, before + 1);
        QVERIFY(fake.messages.empty());
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet("QUOBIX_NO_X_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        PortalFallbackTest test;
        return QTest::qExec(&test, argc, argv);
    }
    return test_support::execOnOwnXvfb<PortalFallbackTest>(argc, argv);
}

#include "portal_fallback_test.moc"
