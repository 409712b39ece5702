// The batch window on a real KDE Plasma desktop (with_kwin.sh): Space and
// Backspace pressed on KWin's keyboard while a native Wayland window has the
// focus step the window's list and never reach that window; once the batch
// window is closed they reach it again.

#include "tests/ui/batch_window_support.h"

#include "symbology/symbol_table.h"
#include "ui/hotkey.h"
#include "ui/startup.h"

#include <QDBusConnection>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace batch_test;

namespace {

// Linux input key codes.
constexpr int keySpace = 57;
constexpr int keyBackspace = 14;
constexpr int keyA = 30;

// Qt's key codes as the key log prints them.
const QByteArray loggedSpace = "key 0x20\n";
const QByteArray loggedBackspace = "key 0x1000003\n";
const QByteArray loggedA = "key 0x41\n";

// Long enough to tell a late answer from none at all.
constexpr int patience = 15000;

bool pressKeys(const QList<int>& codes)
{
    QStringList arguments;
    for (const int code : codes) arguments << QString::number(code);
    QProcess fakeKey;
    fakeKey.setProcessChannelMode(QProcess::ForwardedChannels);
    fakeKey.start(QStringLiteral(QUOBIX_FAKE_KEY), arguments);
    return fakeKey.waitForFinished(patience) && fakeKey.exitStatus() == QProcess::NormalExit && fakeKey.exitCode() == 0;
}

// The answers of the portal to this process's requests.
class Responses : public QObject {
    Q_OBJECT

public:
    Responses()
    {
        QDBusConnection::sessionBus().connect(QString(), QString(), QStringLiteral("org.freedesktop.portal.Request"),
                                              QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    }
    QList<uint> codes;

public slots:
    void onResponse(uint response, const QVariantMap&) { codes.append(response); }
};

}  // namespace

class KWinBatchWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        startProgramState();
        QVERIFY2(hotKeysSupported(), "the portal backend is not chosen");
    }

    void keysStepTheListAndGoBackWhenTheWindowCloses()
    {
        // The focused program: a native Wayland window.
        QProcess keyLog;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        keyLog.setProcessEnvironment(environment);
        keyLog.setProcessChannelMode(QProcess::SeparateChannels);
        keyLog.start(QStringLiteral(QUOBIX_KEY_LOG));
        QByteArray logged;
        const auto readLog = [&] {
            logged += keyLog.readAllStandardOutput();
            return logged;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains("focus"), patience);

        FakeDesktop fake;
        BatchWindowServices& services = batchWindowServices();
        services.registerKey = fake.real().registerKey;
        services.releaseKey = fake.real().releaseKey;
        services.onKeyRefused = fake.real().onKeyRefused;
        Files files;
        Responses responses;
        QPointer<BatchWindow> window = new BatchWindow;
        window->show();
        fake.answers.push_back(files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\nEF\r\n"));
        window->button1()->click();
        QTRY_COMPARE_WITH_TIMEOUT(responses.codes.size(), 2, patience);
        QCOMPARE(responses.codes, (QList<uint>{0, 0}));

        // Each row: the key pressed and the line shown after it.
        const struct {
            int key;
            const char* line;
        } rows[] = {{keySpace, "AB"}, {keySpace, "CD"}, {keyBackspace, "AB"}, {keySpace, "CD"}, {keySpace, "EF"}};
        for (const auto& row : rows) {
            const int lineNumber = globals().nextLineNumber;
            QVERIFY(pressKeys({row.key}));
            QTRY_VERIFY_WITH_TIMEOUT(globals().nextLineNumber != lineNumber, patience);
            QCOMPARE(window->label1()->text(), QString::fromLatin1(row.line));
        }
        QVERIFY(fake.messages.empty());

        // Other keys still reach the focused window, Space and Backspace not.
        QVERIFY(pressKeys({keyA}));
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(loggedA), patience);
        QVERIFY2(!readLog().contains(loggedSpace) && !readLog().contains(loggedBackspace), logged.constData());

        // Closed, the window gives both keys back. The desktop may take a
        // moment to let go of them.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        const int lineNumber = globals().nextLineNumber;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (!pressKeys({keySpace, keyBackspace})) return false;
                QTest::qWait(300);
                return readLog().contains(loggedSpace) && readLog().contains(loggedBackspace);
            },
            patience));
        QCOMPARE(globals().nextLineNumber, lineNumber);

        keyLog.kill();
        keyLog.waitForFinished(patience);
    }
};

QTEST_MAIN(KWinBatchWindowTest)
#include "kwin_batch_window_test.moc"
