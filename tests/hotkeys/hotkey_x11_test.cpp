// The hot key facility on a real X server (an Xvfb of the test's own). Keys
// are pressed with xdotool, at the pace of a hand, while the keyboard focus
// is in another X client, the focus client, which reports what it gets
// typed.

#include "hotkey_xinput.h"
#include "tests/support/xvfb_test_main.h"
#include "ui/feedback_label.h"
#include "ui/hotkey.h"

#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int waitMs = 5000;

constexpr int keySpace = 32;
constexpr int keyBackspace = 8;
constexpr int keyF9 = 0x78;
constexpr int keyF11 = 0x7a;
constexpr int keyF12 = 0x7b;
constexpr int keyA = 'A';

xcb_connection_t* connection() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

// The modifier and lock state of the keyboard as the server has it.
std::uint16_t keyboardState()
{
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply{
        xcb_query_pointer_reply(connection(), xcb_query_pointer(connection(), root()), nullptr), std::free};
    return reply ? reply->mask & 0xff : 0;
}

xcb_window_t focusedWindow()
{
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply{
        xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr), std::free};
    return reply ? reply->focus : 0;
}

// A hand presses keys well over 50 ms apart; quicker presses would be a
// device typing, whose claimed keys go on to the focused program.
const QStringList handPace{QStringLiteral("--delay"), QStringLiteral("120")};

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A helper program answering one line per command line.
class LineClient {
public:
    bool start(const QString& program)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program);
        return process_.waitForStarted(waitMs);
    }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        process_.terminate();
        if (!process_.waitForFinished(waitMs)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    ~LineClient() { stop(); }

    // The next line of output, without its line feed; empty after a timeout.
    QString readLine()
    {
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < waitMs) process_.waitForReadyRead(100);
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString ask(const QString& command)
    {
        process_.write((command + u'\n').toUtf8());
        process_.waitForBytesWritten(waitMs);
        return readLine();
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

// The other program's edit box: what it shows, as last reported.
class FocusClient : public LineClient {
public:
    xcb_window_t window = 0;

    QString text()
    {
        while (process().canReadLine()) {
            const QString line = QString::fromUtf8(process().readLine()).chopped(1);
            if (line.startsWith(u"text:")) text_ = line.mid(5);
        }
        return text_;
    }

private:
    QString text_;
};

// The keysyms of one keycode, read on a connection of the test's own and
// put back when this goes.
class KeycodeRow {
public:
    explicit KeycodeRow(int keycode) : display_(XOpenDisplay(nullptr)), keycode_(keycode)
    {
        if (!display_) return;
        if (KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(keycode_), 1, &perKeycode_)) {
            saved_.assign(syms, syms + perKeycode_);
            XFree(syms);
        }
    }
    ~KeycodeRow()
    {
        if (!display_) return;
        if (!saved_.empty()) set(saved_);
        XCloseDisplay(display_);
    }
    bool ready() const { return display_ && !saved_.empty(); }
    // The keycode carries these keysyms, padded with none.
    void set(std::vector<KeySym> syms)
    {
        syms.resize(static_cast<std::size_t>(perKeycode_), NoSymbol);
        XChangeKeyboardMapping(display_, keycode_, perKeycode_, syms.data(), 1);
        XSync(display_, False);
    }

private:
    Display* display_;
    int keycode_;
    int perKeycode_ = 0;
    std::vector<KeySym> saved_;
};

// The pipes of this process that a program it starts would inherit: fd and
// what it is.
std::map<int, std::string> pipesOpenToChildren()
{
    std::map<int, std::string> pipes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        const int fd = std::stoi(entry.path().filename().string());
        if (error || target.rfind("pipe:", 0) != 0) continue;
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) pipes.emplace(fd, target);
    }
    return pipes;
}

using Feedback = QList<QList<QVariant>>;

Feedback feedbackOf(std::initializer_list<int> ids)
{
    Feedback expected;
    for (const int id : ids) expected.append({id, 0});
    return expected;
}

Feedback received(const QSignalSpy& spy) { return Feedback(spy.begin(), spy.end()); }

}  // namespace

class HotKeyX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void differentKeysGetDifferentIds();
    void eachPressRaisesFeedbackOnceAndTheFocusedClientGetsNothing();
    void locksOnDoNotStopTheKey_data();
    void locksOnDoNotStopTheKey();
    void ownWindowWithTheFocusGetsNothingEither();
    void modifiersMustMatch();
    void secondClaimOfAHeldKeyIsRefused();
    void keyHeldByAnotherClientIsRefusedQuietly_data();
    void keyHeldByAnotherClientIsRefusedQuietly();
    void releasedKeyReachesTheFocusedClientAgain();
    void releaseIgnoresUnknownIds();
    void autoRepeatRaisesFeedbackForEveryRepeat();
    void pressesArriveWhileAModalMessageBoxIsOpen();
    void destroyedTargetIsSkipped();
    void keyMovedToAnotherKeycodeIsGrabbedThere();
    void noDescriptorIsLeftToStartedPrograms();

private:
    int claim(FeedbackLabel* label, int modifierCode, int keyCode);
    // Sends the keys and waits until the facility has had the `grabbed` of
    // them that it claims and their feedback has been delivered; returns how
    // many grabbed presses arrived.
    int press(const QStringList& keys, int grabbed);
    bool grabber(const QString& command, const QString& answer);
    // Counts the feedback of label in feedbackCount_.
    void track(FeedbackLabel* label);

    XInputDriver driver_;
    std::map<int, std::string> inheritedPipes_;
    int feedbackCount_ = 0;
    FocusClient focusClient_;
    LineClient grabClient_;
    QList<int> ids_;
    FeedbackLabel label_;
};

int HotKeyX11Test::claim(FeedbackLabel* label, int modifierCode, int keyCode)
{
    const int id = registerHotKey(nullptr, label, modifierCode, keyCode);
    if (id != 0) ids_.append(id);
    return id;
}

int HotKeyX11Test::press(const QStringList& keys, int grabbed)
{
    // Every key of a chord ("ctrl+F12") is a press of its own.
    int presses = 0;
    for (const QString& key : keys) presses += static_cast<int>(key.count(u'+')) + 1;
    const int rawBefore = driver_.rawPresses();
    const int before = feedbackCount_;
    if (!xdotool(QStringList{QStringLiteral("key")} + handPace + keys)) return -1;
    // Once the server has taken in every press, the facility has answered
    // each claimed one (the keyboard waits for that) and posted its
    // feedback; deliver what it posted. On a timeout the short count tells
    // the caller.
    static_cast<void>(QTest::qWaitFor([&] { return driver_.rawPresses() - rawBefore >= presses; }, waitMs));
    QCoreApplication::sendPostedEvents();
    static_cast<void>(QTest::qWaitFor([&] { return feedbackCount_ - before >= grabbed; }, grabbed > 0 ? waitMs : 0));
    return feedbackCount_ - before;
}

void HotKeyX11Test::track(FeedbackLabel* label)
{
    connect(label, &FeedbackLabel::feedback, this, [this] { ++feedbackCount_; });
}

bool HotKeyX11Test::grabber(const QString& command, const QString& answer)
{
    const QString got = grabClient_.ask(command);
    if (got != answer) qWarning("grab client: '%s' answered '%s'", qPrintable(command), qPrintable(got));
    return got == answer;
}

void HotKeyX11Test::initTestCase()
{
    // Those of the test runner, before the facility is made.
    inheritedPipes_ = pipesOpenToChildren();
    QVERIFY(hotKeysSupported());
    QVERIFY(driver_.ready());
    track(&label_);

    QVERIFY(focusClient_.start(QStringLiteral(QUOBIX_FOCUS_CLIENT)));
    const QString announced = focusClient_.readLine();
    QVERIFY2(announced.startsWith(u"window:"), qPrintable(announced));
    focusClient_.window = announced.mid(7).toUInt();
    QVERIFY(grabClient_.start(QStringLiteral(QUOBIX_GRAB_CLIENT)));

    const int id = registerHotKey(nullptr, &label_, 0, keyF9);
    QVERIFY(id != 0);
    releaseHotKey(id);
}

void HotKeyX11Test::init()
{
    ids_.clear();
    const QString window = QString::number(focusClient_.window);
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    QCOMPARE(focusedWindow(), focusClient_.window);
}

void HotKeyX11Test::cleanup()
{
    for (const int id : std::as_const(ids_)) releaseHotKey(id);
    ids_.clear();
}

void HotKeyX11Test::cleanupTestCase()
{
    grabClient_.stop();
    focusClient_.stop();
}

void HotKeyX11Test::differentKeysGetDifferentIds()
{
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    const int backspace = claim(&label_, 0, keyBackspace);
    QVERIFY(space != 0);
    QVERIFY(backspace != 0);
    QVERIFY(space != backspace);

    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("BackSpace"), QStringLiteral("space")}, 3), 3);
    QCOMPARE(received(spy), feedbackOf({space, backspace, space}));
}

void HotKeyX11Test::eachPressRaisesFeedbackOnceAndTheFocusedClientGetsNothing()
{
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);
    const QString before = focusClient_.text();

    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("space"), QStringLiteral("space")}, 3), 3);
    QCOMPARE(received(spy), feedbackOf({space, space, space}));

    // A key nobody claims reaches the client behind the spaces; had a space
    // got through, it would show before the x.
    QCOMPARE(press({QStringLiteral("x")}, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusClient_.text(), before + u'x', waitMs);
}

void HotKeyX11Test::locksOnDoNotStopTheKey_data()
{
    QTest::addColumn<QStringList>("locks");
    QTest::newRow("num lock") << QStringList{QStringLiteral("Num_Lock")};
    QTest::newRow("caps lock") << QStringList{QStringLiteral("Caps_Lock")};
    QTest::newRow("num and caps lock") << QStringList{QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")};
}

void HotKeyX11Test::locksOnDoNotStopTheKey()
{
    QFETCH(QStringList, locks);
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);

    const std::uint16_t stateBefore = keyboardState();
    QCOMPARE(press(locks, 0), 0);
    // Turned off again however the test ends, or the next ones would type
    // with the locks on.
    const auto unlock = qScopeGuard([&] { press(locks, 0); });
    const std::uint16_t lockBits = keyboardState() & ~stateBefore;
    // Each lock key must really have added a modifier bit, or this test
    // would pass with the locks off.
    QCOMPARE(qPopulationCount(lockBits), locks.size());
    if (locks.contains(u"Caps_Lock")) QVERIFY(lockBits & XCB_MOD_MASK_LOCK);

    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("space")}, 2), 2);
    QCOMPARE(received(spy), feedbackOf({space, space}));
}

void HotKeyX11Test::ownWindowWithTheFocusGetsNothingEither()
{
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(edit.winId())}));
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), waitMs);

    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("space")}, 2), 2);
    QCOMPARE(received(spy), feedbackOf({space, space}));
    QCOMPARE(press({QStringLiteral("x")}, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(edit.text(), QStringLiteral("x"), waitMs);
}

void HotKeyX11Test::modifiersMustMatch()
{
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int f12 = claim(&label_, 0, keyF12);
    const int controlF12 = claim(&label_, hotKeyControl, keyF12);
    const int altShiftA = claim(&label_, hotKeyAlt | hotKeyShift, keyA);
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(f12 != 0);
    QVERIFY(controlF12 != 0);
    QVERIFY(altShiftA != 0);
    QVERIFY(space != 0);

    QCOMPARE(press({QStringLiteral("ctrl+F12"), QStringLiteral("alt+shift+a"), QStringLiteral("F12")}, 3), 3);
    QCOMPARE(received(spy), feedbackOf({controlF12, altShiftA, f12}));

    // Space claimed without modifiers leaves Shift+Space to the focused
    // program.
    const QString before = focusClient_.text();
    QCOMPARE(press({QStringLiteral("shift+space")}, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusClient_.text(), before + u' ', waitMs);
    QCOMPARE(spy.count(), 3);
}

void HotKeyX11Test::secondClaimOfAHeldKeyIsRefused()
{
    FeedbackLabel second;
    track(&second);
    QSignalSpy firstSpy(&label_, &FeedbackLabel::feedback);
    QSignalSpy secondSpy(&second, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);

    QCOMPARE(claim(&second, 0, keySpace), 0);
    // The refused registration still made its label the target; the key
    // goes on under the id of the first claim.
    QCOMPARE(press({QStringLiteral("space")}, 1), 1);
    QCOMPARE(received(secondSpy), feedbackOf({space}));
    QCOMPARE(firstSpy.count(), 0);

    // The refusal took nothing away from the first claim.
    QVERIFY(grabber(QStringLiteral("grab 0x20 none"), QStringLiteral("refused")));
}

void HotKeyX11Test::keyHeldByAnotherClientIsRefusedQuietly_data()
{
    QTest::addColumn<QString>("heldLocks");
    QTest::newRow("without locks") << QStringLiteral("none");
    QTest::newRow("only with caps lock") << QStringLiteral("caps");
    QTest::newRow("only with num lock") << QStringLiteral("num");
}

void HotKeyX11Test::keyHeldByAnotherClientIsRefusedQuietly()
{
    QFETCH(QString, heldLocks);
    QVERIFY(grabber(QStringLiteral("grab 0xffc6 ") + heldLocks, QStringLiteral("granted")));  // F9
    const auto giveBack = qScopeGuard([&] { grabber(QStringLiteral("ungrab 0xffc6 all"), QStringLiteral("done")); });

    // Qt reports the X errors that reach it on this category, at debug
    // level; caught here, whatever their level.
    static QStringList messages;
    messages.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    const auto restore = qScopeGuard([&] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    });

    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    QCOMPARE(claim(&label_, 0, keyF9), 0);
    // An X error would reach Qt ahead of this later press and be printed
    // before the press is counted.
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);
    QCOMPARE(press({QStringLiteral("space")}, 1), 1);
    QCOMPARE(received(spy), feedbackOf({space}));
    QCOMPARE(messages, QStringList());

    // The lock combinations this program did get were given back: the other
    // client can now hold all of them.
    QVERIFY(grabber(QStringLiteral("grab 0xffc6 all"), QStringLiteral("granted")));
}

void HotKeyX11Test::releasedKeyReachesTheFocusedClientAgain()
{
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);
    QCOMPARE(press({QStringLiteral("space")}, 1), 1);

    releaseHotKey(space);
    const QString before = focusClient_.text();
    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("x")}, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusClient_.text(), before + QStringLiteral(" x"), waitMs);

    // Every lock combination was given back, and the key can be claimed
    // again, under a new id.
    QVERIFY(grabber(QStringLiteral("grab 0x20 all"), QStringLiteral("granted")));
    QVERIFY(grabber(QStringLiteral("ungrab 0x20 all"), QStringLiteral("done")));
    const int again = claim(&label_, 0, keySpace);
    QVERIFY(again != 0);
    QVERIFY(again != space);
}

void HotKeyX11Test::releaseIgnoresUnknownIds()
{
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);
    releaseHotKey(0);
    releaseHotKey(space + 1000);
    releaseHotKey(-space);
    QCOMPARE(press({QStringLiteral("space")}, 1), 1);
    QCOMPARE(received(spy), feedbackOf({space}));
}

void HotKeyX11Test::autoRepeatRaisesFeedbackForEveryRepeat()
{
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    const int f12 = claim(&label_, 0, keyF12);
    QVERIFY(space != 0);
    QVERIFY(f12 != 0);
    // What the server makes of the held Space, counted apart from the
    // facility.
    KeyPressCounter spaces("space");
    QVERIFY(spaces.ready());

    // Held past the server's repeat delay: X sends a press for every repeat.
    const QString before = focusClient_.text();
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("space")}));
    const auto up = qScopeGuard([] { xdotool({QStringLiteral("keyup"), QStringLiteral("space")}); });
    QVERIFY(QTest::qWaitFor([&] { return spaces.repeats() >= 3; }, waitMs));
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("space")}));
    // F12 comes after the last repeat, so once it is in every repeat is.
    QVERIFY(press({QStringLiteral("F12")}, 1) >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty() && spy.last().first() == f12, waitMs);

    // One press held, and each of its repeats, raised feedback once.
    const int pressed = spaces.presses();
    QCOMPARE(pressed - spaces.repeats(), 1);
    Feedback expected;
    for (int i = 0; i < pressed; ++i) expected.append({space, 0});
    expected.append({f12, 0});
    QCOMPARE(received(spy), expected);
    // Not one of the repeats reached the focused client.
    QCOMPARE(press({QStringLiteral("x")}, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusClient_.text(), before + u'x', waitMs);
}

void HotKeyX11Test::pressesArriveWhileAModalMessageBoxIsOpen()
{
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);
    QMessageBox box(QMessageBox::Information, QStringLiteral("modal"), QStringLiteral("waiting"), QMessageBox::Ok);

    struct Seen {
        int id;
        bool insideBox;
        bool operator==(const Seen&) const = default;
    };
    QList<Seen> seen;
    const auto connection = connect(&label_, &FeedbackLabel::feedback, this, [&](int first, int) {
        seen.append({first, QApplication::activeModalWidget() == &box});
    });
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(connection); });

    int pressed = 0;
    QTimer::singleShot(0, &box, [&] {
        pressed = press({QStringLiteral("space"), QStringLiteral("space")}, 2);
        box.accept();
    });
    // Never left open, whatever happens to the presses.
    QTimer::singleShot(2 * waitMs, &box, &QMessageBox::reject);
    box.exec();

    QCOMPARE(pressed, 2);
    QCOMPARE(seen, (QList<Seen>{{space, true}, {space, true}}));
}

void HotKeyX11Test::destroyedTargetIsSkipped()
{
    QPointer<FeedbackLabel> first = new FeedbackLabel;
    track(first);
    const int space = claim(first, 0, keySpace);
    QVERIFY(space != 0);
    delete first;
    // The press is taken, and raises nothing anywhere.
    const QString before = focusClient_.text();
    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("x")}, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusClient_.text(), before + u'x', waitMs);

    // The next registration makes its label the target again.
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int f11 = claim(&label_, 0, keyF11);
    QVERIFY(f11 != 0);
    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("F11")}, 2), 2);
    QCOMPARE(received(spy), feedbackOf({space, f11}));
}

void HotKeyX11Test::keyMovedToAnotherKeycodeIsGrabbedThere()
{
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);
    const int space = claim(&label_, 0, keySpace);
    QVERIFY(space != 0);
    // Space leaves its keycode for one that was free.
    constexpr int spaceKeycode = 65;
    constexpr int freeKeycode = 248;
    KeycodeRow oldRow(spaceKeycode);
    KeycodeRow newRow(freeKeycode);
    QVERIFY(oldRow.ready() && newRow.ready());
    newRow.set({XK_space});
    oldRow.set({XK_a, XK_A});
    // The facility reads the map change before it answers a second call
    // made after it.
    releaseHotKey(claim(&label_, 0, keyF9));
    releaseHotKey(claim(&label_, 0, keyF9));

    const QString before = focusClient_.text();
    QCOMPARE(press({QStringLiteral("space"), QStringLiteral("x")}, 1), 1);
    QTRY_COMPARE_WITH_TIMEOUT(focusClient_.text(), before + u'x', waitMs);
    QCOMPARE(received(spy).first(), QList<QVariant>({space, 0}));
}

void HotKeyX11Test::noDescriptorIsLeftToStartedPrograms()
{
    QVERIFY(claim(&label_, 0, keySpace) != 0);
    // Every pipe opened since the test started is closed in the programs
    // this process starts.
    for (const auto& [fd, target] : pipesOpenToChildren())
        QVERIFY2(inheritedPipes_.count(fd) != 0, qPrintable(QString::fromStdString(target)));
}

int main(int argc, char* argv[]) { return test_support::execOnOwnXvfb<HotKeyX11Test>(argc, argv); }

#include "hotkey_x11_test.moc"
