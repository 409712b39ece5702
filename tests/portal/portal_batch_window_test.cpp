// The batch window on a Wayland session: Space and Backspace bound through
// the real desktop portal frontend, with the test desktop of
// shortcuts_backend.py behind it (with_portal.sh starts both). The window's
// dialog and message boxes are fakes; its hot keys are the real ones.

#include "test_desktop.h"
#include "tests/ui/batch_window_support.h"

#include "app/texts.h"
#include "symbology/symbol_table.h"
#include "ui/hotkey.h"
#include "ui/startup.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace batch_test;

namespace {

const Message noMore{QStringLiteral("没有了"), 16};

// Long enough to tell a late answer from none at all.
constexpr int patience = 10000;

// Counts what the portal sends this process: the answers to its requests
// and the activations of every session.
class BusWatch : public QObject {
    Q_OBJECT

public:
    BusWatch()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.connect(QString(), QString(), QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                    this, SLOT(onResponse(uint, QVariantMap)));
        bus.connect(QString(), QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"), this,
                    SLOT(onActivated(QDBusMessage)));
    }

    QList<uint> responses;
    QStringList activations;  // "session shortcut"

public slots:
    void onResponse(uint response, const QVariantMap&) { responses.append(response); }
    // Takes the whole message, so that the test registers no type that the
    // program must register itself.
    void onActivated(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        activations.append(arguments.value(0).value<QDBusObjectPath>().path() + QLatin1Char(' ') +
                           arguments.value(1).toString());
    }
};

// One shortcut as the portal carries it, a(sa{sv}).
struct Shortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Shortcut)

namespace {

// Another program's session with the portal, on a connection of its own:
// it binds Space too.
class OtherProgram : public QObject {
    Q_OBJECT

public:
    OtherProgram() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other")))
    {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
    }
    ~OtherProgram() override { QDBusConnection::disconnectFromBus(QStringLiteral("other")); }

    // The path of its session once bound, empty when that failed.
    QString bindSpace()
    {
        const QString sender = bus_.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/other").arg(sender);
        if (!ask(QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), QStringLiteral("other")}}))
            return {};
        const QList<Shortcut> shortcuts{
            {QStringLiteral("space"), {{QStringLiteral("preferred_trigger"), QStringLiteral("space")}}}};
        if (!ask(QStringLiteral("BindShortcuts"),
                 {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString()}, {}))
            return {};
        return session;
    }

public slots:
    void onResponse(uint response, const QVariantMap&) { answer_ = static_cast<int>(response); }

private:
    bool ask(const QString& method, QVariantList arguments, QVariantMap options)
    {
        const QString token = QStringLiteral("other%1").arg(++requests_);
        const QString sender = bus_.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        bus_.connect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
                     QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
        options.insert(QStringLiteral("handle_token"), token);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), method);
        call.setArguments(arguments << options);
        answer_ = -1;
        if (bus_.call(call).type() == QDBusMessage::ErrorMessage) return false;
        return QTest::qWaitFor([this] { return answer_ >= 0; }, patience) && answer_ == 0;
    }

    QDBusConnection bus_;
    int requests_ = 0;
    int answer_ = -1;
};

QString shownLine(const BatchWindow& window) { return window.label1()->text(); }

}  // namespace

class PortalBatchWindowTest : public QObject {
    Q_OBJECT

private:
    // The real hot keys behind an otherwise fake desktop.
    void useRealKeys(FakeDesktop& fake)
    {
        BatchWindowServices& services = batchWindowServices();
        services.registerKey = fake.real().registerKey;
        services.releaseKey = fake.real().releaseKey;
        services.onKeyRefused = fake.real().onKeyRefused;
        services.seesScans = fake.real().seesScans;
        services.onScan = fake.real().onScan;
    }

    // Chooses the file and waits until the desktop has answered both
    // requests of a new session.
    bool loadAndBind(BatchWindow& window, FakeDesktop& fake, const QString& path)
    {
        const qsizetype before = watch_.responses.size();
        fake.answers.push_back(path);
        window.button1()->click();
        return QTest::qWaitFor([&] { return watch_.responses.size() >= before + 2; }, patience);
    }

    TestDesktop desktop_;
    BusWatch watch_;

private slots:
    void initTestCase()
    {
        startProgramState();
        QVERIFY2(hotKeysSupported(), "the portal backend is not chosen");
    }

    void init()
    {
        desktop_.setAnswer(QStringLiteral("grant"));
        // Every test's session has the same path: what an earlier one saw
        // must not count.
        watch_.activations.clear();
    }

    // Each test's window is gone by now, and with it every session.
    void cleanup()
    {
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.calls(QStringLiteral("Close")).size(),
                                  desktop_.calls(QStringLiteral("CreateSession")).size(), patience);
    }

    // Both generations of desktops get the shortcuts they read, under the
    // fixed session token, and presses step the list as the X11 keys do.
    void pressesStepTheList()
    {
        FakeDesktop fake;
        useRealKeys(fake);
        Files files;
        const QString path = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\n");
        auto window = std::make_unique<BatchWindow>();
        window->show();
        // No program sees the keys of another here: no scan can be checked,
        // and the box says so.
        QVERIFY(!window->check1()->isEnabled());
        QCOMPARE(window->check1()->toolTip(), QStringLiteral("此桌面不向程序提供按键，无法核对扫描"));
        const qsizetype sessionsBefore = desktop_.calls(QStringLiteral("CreateSession")).size();
        QVERIFY(loadAndBind(*window, fake, path));
        QCOMPARE(watch_.responses.mid(watch_.responses.size() - 2), (QList<uint>{0, 0}));

        const QList<QJsonObject> created = desktop_.calls(QStringLiteral("CreateSession"));
        QCOMPARE(created.size(), sessionsBefore + 1);
        const QJsonObject session = created.last();
        QVERIFY2(session[QStringLiteral("session")].toString().endsWith(QStringLiteral("/quobix7_barcode")),
                 qPrintable(session[QStringLiteral("session")].toString()));
        const QJsonArray expectedShortcuts = QJsonDocument::fromJson(R"([
            ["BackSpace", {"description": "BackSpace", "preferred_trigger": "BackSpace"}],
            ["space", {"description": "space", "preferred_trigger": "space"}]])")
                                                 .array();
        QCOMPARE(session[QStringLiteral("options")][QStringLiteral("shortcuts")].toArray(), expectedShortcuts);
        QCOMPARE(desktop_.calls(QStringLiteral("BindShortcuts")).last()[QStringLiteral("shortcuts")].toArray(),
                 expectedShortcuts);

        // Each row: the key pressed, the line shown after it, the box shown.
        const struct {
            const char* shortcut;
            const char* line;
            Message message;
        } rows[] = {
            {"space", "AB", {}},     {"space", "CD", {}},         {"space", "CD", noMore},
            {"BackSpace", "AB", {}}, {"BackSpace", "AB", noMore}, {"space", "CD", {}},
        };
        for (const auto& row : rows) {
            const bool boxed = !(row.message == Message{});
            const size_t boxes = fake.messages.size();
            const int lineNumber = globals().nextLineNumber;
            QCOMPARE(desktop_.press(QString::fromLatin1(row.shortcut)), 1);
            // A step moves the line number; a refusal only shows its box.
            if (boxed)
                QTRY_COMPARE_WITH_TIMEOUT(fake.messages.size(), boxes + 1, patience);
            else
                QTRY_VERIFY_WITH_TIMEOUT(globals().nextLineNumber != lineNumber, patience);
            QCOMPARE(shownLine(*window), QString::fromLatin1(row.line));
            if (boxed) QVERIFY(fake.messages.back() == row.message);
        }

        // Loading the file again keeps the session: the same keys are wanted.
        const qsizetype closesBefore = desktop_.calls(QStringLiteral("Close")).size();
        fake.answers.push_back(path);
        window->button1()->click();
        QCOMPARE(globals().nextLineNumber, 1);
        QCOMPARE(desktop_.press(QStringLiteral("space")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(globals().nextLineNumber, 2, patience);
        QCOMPARE(shownLine(*window), QStringLiteral("AB"));
        QCOMPARE(desktop_.calls(QStringLiteral("CreateSession")).size(), sessionsBefore + 1);
        QCOMPARE(desktop_.calls(QStringLiteral("Close")).size(), closesBefore);
    }

    // The frontend hands every session's activations to every connection;
    // only those of the program's own session step.
    void activationsOfAnotherSessionChangeNothing()
    {
        FakeDesktop fake;
        useRealKeys(fake);
        Files files;
        const QString path = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\nEF\r\n");
        auto window = std::make_unique<BatchWindow>();
        window->show();
        QVERIFY(loadAndBind(*window, fake, path));
        const QString own =
            desktop_.calls(QStringLiteral("CreateSession")).last()[QStringLiteral("session")].toString();
        OtherProgram otherProgram;
        const QString other = otherProgram.bindSpace();
        QVERIFY(!other.isEmpty());

        desktop_.activateIn(other, QStringLiteral("space"));
        desktop_.activateIn(own, QStringLiteral("space"));
        // The other session's activations did reach this process, before
        // the one of its own session.
        QTRY_VERIFY_WITH_TIMEOUT(watch_.activations.contains(own + QStringLiteral(" space")), patience);
        QVERIFY2(watch_.activations.contains(other + QStringLiteral(" space")),
                 qPrintable(watch_.activations.join(QStringLiteral(", "))));
        QTRY_COMPARE_WITH_TIMEOUT(shownLine(*window), QStringLiteral("AB"), patience);
        QTest::qWait(100);
        QCOMPARE(globals().nextLineNumber, 2);
        QVERIFY(fake.messages.empty());
    }

    // A desktop that refuses, or answers yes and binds nothing: the window
    // says so once, and no press reaches it.
    void refusalShowsTheBoxOnce_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("the user refuses") << QStringLiteral("refuse");
        QTest::newRow("nothing bound") << QStringLiteral("empty");
    }

    void refusalShowsTheBoxOnce()
    {
        QFETCH(QString, answer);
        const Message refusal{fromGbk(messages::hotKeysRefused), 16};
        desktop_.setAnswer(answer);
        FakeDesktop fake;
        useRealKeys(fake);
        Files files;
        const QString path = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\n");
        auto window = std::make_unique<BatchWindow>();
        window->show();
        QVERIFY(loadAndBind(*window, fake, path));
        QTRY_VERIFY_WITH_TIMEOUT(fake.messages.size() == 1, patience);
        QVERIFY2(fake.messages.front() == refusal, qPrintable(describe(fake.messages.front())));
        QCOMPARE(desktop_.press(QStringLiteral("space")), 0);

        // Loading again asks again; refused again, the window says nothing more.
        QVERIFY(loadAndBind(*window, fake, path));
        QTest::qWait(100);
        QCOMPARE(fake.messages.size(), size_t(1));
        QCOMPARE(desktop_.calls(QStringLiteral("Close")).size(),
                 desktop_.calls(QStringLiteral("CreateSession")).size());
    }

    // Closing the window gives the keys back: the session is closed and a
    // press reaches no session of the program.
    void closingTheWindowClosesTheSession()
    {
        FakeDesktop fake;
        useRealKeys(fake);
        Files files;
        const QString path = files.write(QStringLiteral("a.txt"), "AB\r\nCD\r\n");
        QPointer<BatchWindow> window = new BatchWindow;
        window->show();
        QVERIFY(loadAndBind(*window, fake, path));
        const QString own =
            desktop_.calls(QStringLiteral("CreateSession")).last()[QStringLiteral("session")].toString();
        QCOMPARE(desktop_.press(QStringLiteral("space")), 1);
        const qsizetype closesBefore = desktop_.calls(QStringLiteral("Close")).size();

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.calls(QStringLiteral("Close")).size(), closesBefore + 1, patience);
        QCOMPARE(desktop_.calls(QStringLiteral("Close")).last()[QStringLiteral("session")].toString(), own);
        QCOMPARE(desktop_.press(QStringLiteral("space")), 0);
        QCOMPARE(desktop_.press(QStringLiteral("BackSpace")), 0);
    }
};

QTEST_MAIN(PortalBatchWindowTest)
#include "portal_batch_window_test.moc"
