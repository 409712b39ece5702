// Keys that a device types go on to the focused program whole, while the
// operator's own presses step: on an Xvfb of the test's own with more than
// one master keyboard, keys typed through each keyboard's XTEST device, and
// the focus in a window of another X client that records what it gets.

#include "base/text.h"
#include "hotkey_xinput.h"
#include "hotkeys/hotkeys.h"
#include "tests/support/xvfb_test_main.h"
#include "ui/feedback_label.h"
#include "ui/hotkey.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int keySpace = 32;
constexpr int keyBackspace = 8;
constexpr auto waitLong = 5s;
constexpr auto scannerGap = 3ms;
// Well past the 50 ms within which a press counts as typed.
constexpr auto apart = 300ms;

}  // namespace

class HotKeyKeyboardsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void isolatedPressStepsOnEveryKeyboard_data();
    void isolatedPressStepsOnEveryKeyboard();
    void burstArrivesWholeAndStepsNothing_data();
    void burstArrivesWholeAndStepsNothing();
    void scannerNamedDeviceDeliversEveryKey();
    void keyboardsAreJudgedEachByItsOwnPresses();
    void heldSpaceStepsAndTheClientGetsNothing();
    void keysTypedRightAfterASpaceArriveWhileTheProgramIsBusy();
    void scansAreToldKeyboardByKeyboard_data();
    void scansAreToldKeyboardByKeyboard();
    void scansReadUnderTheKeyboardsState();
    void interleavedKeyboardsScanEachTheirOwn();
    void noScanIsToldUnlessWatched();
    void aStepIsNoPartOfAScan();

private:
    // Types on device and waits until the server has taken in every press
    // and the feedback posted for them has been delivered.
    void typeAndSettle(int device, const std::string& text, std::chrono::milliseconds gap);
    void waitForRawPresses(int count);
    // What the recording window got, after an unclaimed sentinel key typed
    // last: every key before it has arrived or never will.
    std::string receivedBeforeSentinel(int device);
    // The XTEST keyboard of a master, added if need be; 0 when it cannot be
    // had or the facility does not cover it within a few seconds.
    int masterKeyboard(const QString& master);
    bool coveredSoon(int device);
    // Scans as the facility reports them from now on; the facility stops
    // watching when the test ends.
    QSignalSpy* watchScans();

    XInputDriver driver_;
    std::unique_ptr<QSignalSpy> scans_;
    RecordingWindow window_;
    FeedbackLabel label_;
    int space_ = 0;
    int backspace_ = 0;
};

int HotKeyKeyboardsTest::masterKeyboard(const QString& master)
{
    const std::string name = master.toStdString();
    const bool added = name != "Virtual core" && driver_.deviceId(name + " keyboard") == 0;
    if (added && !driver_.addMaster(name)) return 0;
    // A new master has a focus of its own.
    if (!driver_.focusAll(window_.window())) return 0;
    const int device = driver_.xtestKeyboard(name);
    return added && !coveredSoon(device) ? 0 : device;
}

bool HotKeyKeyboardsTest::coveredSoon(int device)
{
    // The facility grabs the keys on a new keyboard once X has told it of
    // the keyboard. Until then a quick "a " loses its space to a step; once
    // it is covered the space arrives.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(apart);
        window_.clear();
        if (!driver_.type(device, "a ", scannerGap)) return false;
        const bool arrived = window_.waitFor("a ", 500ms) == "a ";
        // The feedback of a probe that stepped is not the test's.
        QTest::qWait(50);
        window_.clear();
        if (arrived) {
            // The probe's space is now the keyboard's latest press: a press
            // of the test's own within 50 ms of it would be typed data.
            std::this_thread::sleep_for(apart);
            return true;
        }
    }
    return false;
}

void HotKeyKeyboardsTest::waitForRawPresses(int count)
{
    const auto end = Clock::now() + waitLong;
    while (driver_.rawPresses() < count && Clock::now() < end) std::this_thread::sleep_for(1ms);
}

void HotKeyKeyboardsTest::typeAndSettle(int device, const std::string& text, std::chrono::milliseconds gap)
{
    const int before = driver_.rawPresses();
    int presses = 0;
    for (const char c : text) presses += std::isupper(static_cast<unsigned char>(c)) ? 2 : 1;
    QVERIFY(driver_.type(device, text, gap));
    waitForRawPresses(before + presses);
    QCOMPARE(driver_.rawPresses(), before + presses);
    // The facility posts a press's feedback before the keyboard moves on.
    QCoreApplication::sendPostedEvents();
}

std::string HotKeyKeyboardsTest::receivedBeforeSentinel(int device)
{
    std::this_thread::sleep_for(apart);
    if (!driver_.type(device, "z", 0ms)) return "(sentinel not typed)";
    std::string received = window_.waitFor("z", waitLong);
    if (received.empty() || received.back() != 'z') return received + "(no sentinel)";
    received.pop_back();
    return received;
}

void HotKeyKeyboardsTest::initTestCase()
{
    QVERIFY(driver_.ready());
    QVERIFY(window_.window() != 0);
    QVERIFY(hotKeysSupported());
}

void HotKeyKeyboardsTest::init()
{
    space_ = registerHotKey(nullptr, &label_, 0, keySpace);
    backspace_ = registerHotKey(nullptr, &label_, 0, keyBackspace);
    QVERIFY(space_ != 0);
    QVERIFY(backspace_ != 0);
    QVERIFY(driver_.focusAll(window_.window()));
    // No earlier press of any keyboard counts as the previous one.
    std::this_thread::sleep_for(apart);
    window_.clear();
}

void HotKeyKeyboardsTest::cleanup()
{
    hotkeys::HotKeys::instance()->watchScans(false);
    scans_.reset();
    releaseHotKey(space_);
    releaseHotKey(backspace_);
}

void HotKeyKeyboardsTest::isolatedPressStepsOnEveryKeyboard_data()
{
    QTest::addColumn<QString>("master");
    QTest::newRow("core keyboard") << QStringLiteral("Virtual core");
    // Added after the keys were claimed.
    QTest::newRow("second master keyboard") << QStringLiteral("Second");
}

void HotKeyKeyboardsTest::isolatedPressStepsOnEveryKeyboard()
{
    QFETCH(QString, master);
    const int device = masterKeyboard(master);
    QVERIFY(device != 0);
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);

    typeAndSettle(device, " ", 0ms);
    std::this_thread::sleep_for(apart);
    typeAndSettle(device, "\b", 0ms);
    std::this_thread::sleep_for(apart);
    typeAndSettle(device, " ", 0ms);
    QTRY_COMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0), (QList<QVariant>{space_, 0}));
    QCOMPARE(spy.at(1), (QList<QVariant>{backspace_, 0}));
    QCOMPARE(spy.at(2), (QList<QVariant>{space_, 0}));
    QCOMPARE(QString::fromStdString(receivedBeforeSentinel(device)), QString::fromStdString(std::string()));
}

void HotKeyKeyboardsTest::burstArrivesWholeAndStepsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a space inside") << QStringLiteral("A B\n");
    QTest::newRow("two spaces running") << QStringLiteral("AB  C\n");
    QTest::newRow("a space last") << QStringLiteral("AB \n");
    QTest::newRow("a backspace inside") << QStringLiteral("AX\bB\n");
}

void HotKeyKeyboardsTest::burstArrivesWholeAndStepsNothing()
{
    QFETCH(QString, typed);
    const std::string text = typed.toStdString();
    const int device = masterKeyboard(QStringLiteral("Virtual core"));
    QVERIFY(device != 0);
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);

    typeAndSettle(device, text, scannerGap);
    QCOMPARE(QString::fromStdString(window_.waitFor(text, waitLong)), QString::fromStdString(text));
    QCOMPARE(spy.count(), 0);

    // An isolated space a while later is the operator's again.
    std::this_thread::sleep_for(apart);
    typeAndSettle(device, " ", 0ms);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{space_, 0}));
    QCOMPARE(QString::fromStdString(receivedBeforeSentinel(device)), QString::fromStdString(text));
}

void HotKeyKeyboardsTest::scannerNamedDeviceDeliversEveryKey()
{
    const int device = masterKeyboard(QStringLiteral("Barcode Scanner"));
    QVERIFY(device != 0);
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);

    // Its first key is a space, isolated in time: its name tells.
    const std::string text = " 12 34\n";
    typeAndSettle(device, text, scannerGap);
    QCOMPARE(QString::fromStdString(window_.waitFor(text, waitLong)), QString::fromStdString(text));
    std::this_thread::sleep_for(apart);
    typeAndSettle(device, " ", 0ms);
    QCOMPARE(QString::fromStdString(receivedBeforeSentinel(device)), QString::fromStdString(text + ' '));
    QCOMPARE(spy.count(), 0);
}

void HotKeyKeyboardsTest::keyboardsAreJudgedEachByItsOwnPresses()
{
    const int core = masterKeyboard(QStringLiteral("Virtual core"));
    const int second = masterKeyboard(QStringLiteral("Second"));
    QVERIFY(core != 0);
    QVERIFY(second != 0);
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);

    // "A B" typed on the core keyboard, with the other keyboard's isolated
    // space between A and the core keyboard's space: that one steps, the
    // core keyboard's goes on.
    const int before = driver_.rawPresses();
    QVERIFY(driver_.type(core, "A", 0ms));
    std::this_thread::sleep_for(1ms);
    QVERIFY(driver_.type(second, " ", 0ms));
    std::this_thread::sleep_for(1ms);
    QVERIFY(driver_.type(core, " B", scannerGap));
    waitForRawPresses(before + 6);
    QCoreApplication::sendPostedEvents();
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{space_, 0}));
    QCOMPARE(QString::fromStdString(receivedBeforeSentinel(core)), QString::fromStdString(std::string("A B")));
}

void HotKeyKeyboardsTest::heldSpaceStepsAndTheClientGetsNothing()
{
    const int device = masterKeyboard(QStringLiteral("Virtual core"));
    QVERIFY(device != 0);
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);

    QVERIFY(driver_.key(device, "space", true));
    std::this_thread::sleep_for(1500ms);
    QVERIFY(driver_.key(device, "space", false));
    QCOMPARE(QString::fromStdString(receivedBeforeSentinel(device)), QString::fromStdString(std::string()));
    QCoreApplication::sendPostedEvents();
    QVERIFY2(spy.count() >= 2, qPrintable(QString::number(spy.count())));
    for (const QList<QVariant>& feedback : spy) QCOMPARE(feedback, (QList<QVariant>{space_, 0}));
}

void HotKeyKeyboardsTest::keysTypedRightAfterASpaceArriveWhileTheProgramIsBusy()
{
    const int device = masterKeyboard(QStringLiteral("Virtual core"));
    QVERIFY(device != 0);
    QSignalSpy spy(&label_, &FeedbackLabel::feedback);

    // A sparse file: 1.5 GB to read, no room taken on the disk.
    const std::filesystem::path path = std::filesystem::path(QDir::tempPath().toStdString()) /
                                       ("hotkey_busy_" + std::to_string(QCoreApplication::applicationPid()) + ".txt");
    {
        std::ofstream file(path, std::ios::binary);
        QVERIFY(file.good());
    }
    const auto remove = qScopeGuard([&] { std::filesystem::remove(path); });
    std::filesystem::resize_file(path, 1'500'000'000);

    // While this thread loads the file, another one types a space and right
    // after it "XY", and waits for them in the recording window.
    std::atomic<bool> loading{false};
    Clock::duration arrival{};
    Clock::time_point arrived;
    std::string received;
    std::thread typist([&] {
        while (!loading) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms);
        const auto start = Clock::now();
        if (!driver_.type(device, " XY", scannerGap)) return;
        received = window_.waitFor("XY", waitLong);
        arrived = window_.lastArrival();
        arrival = arrived - start;
    });
    const auto loadStart = Clock::now();
    loading = true;
    const Bytes bytes = readFile(Text(path.string()));
    const auto loaded = Clock::now();
    typist.join();
    qInfo("keys after the space arrived in %lld us, while a load took %lld ms",
          static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(arrival).count()),
          static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(loaded - loadStart).count()));

    QCOMPARE(static_cast<long long>(bytes.size()), 1'500'000'000LL);
    QCOMPARE(QString::fromStdString(received), QStringLiteral("XY"));
    const auto arrivalMs = std::chrono::duration_cast<std::chrono::milliseconds>(arrival).count();
    QVERIFY2(arrivalMs < 200, qPrintable(QStringLiteral("%1 ms").arg(arrivalMs)));
    // The keys arrived while this thread was still loading.
    QVERIFY(arrived < loaded);
    // The space stepped, once the user-interface thread was free again.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{space_, 0}));
}

QSignalSpy* HotKeyKeyboardsTest::watchScans()
{
    hotkeys::HotKeys* keys = hotkeys::HotKeys::instance();
    scans_ = std::make_unique<QSignalSpy>(keys, &hotkeys::HotKeys::scanned);
    keys->watchScans(true);
    return scans_.get();
}

// The texts of the scans a spy has heard, in order.
QStringList scanTexts(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& scan : spy) texts.append(scan.at(0).toString());
    return texts;
}

void HotKeyKeyboardsTest::scansAreToldKeyboardByKeyboard_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("scans");
    QTest::newRow("a scanner's keyboard") << QStringLiteral("Barcode Scanner") << 3 << QStringLiteral("ORDER 001\n")
                                          << QStringList{QStringLiteral("ORDER 001")};
    QTest::newRow("the core keyboard at a scanner's pace")
        << QStringLiteral("Virtual core") << 3 << QStringLiteral("A B\n") << QStringList{QStringLiteral("A B")};
    QTest::newRow("two scans, the second ended by quiet")
        << QStringLiteral("Barcode Scanner") << 3 << QStringLiteral("AB12\nCD34")
        << QStringList{QStringLiteral("AB12"), QStringLiteral("CD34")};
    QTest::newRow("typed by hand, 100 ms a key")
        << QStringLiteral("Barcode Scanner") << 100 << QStringLiteral("ORDER 001\n") << QStringList{};
}

void HotKeyKeyboardsTest::scansAreToldKeyboardByKeyboard()
{
    QFETCH(QString, master);
    QFETCH(int, gapMs);
    QFETCH(QString, typed);
    QFETCH(QStringList, scans);
    const std::string text = typed.toStdString();
    const int device = masterKeyboard(master);
    QVERIFY(device != 0);
    QSignalSpy steps(&label_, &FeedbackLabel::feedback);
    QSignalSpy* spy = watchScans();

    typeAndSettle(device, text, std::chrono::milliseconds(gapMs));
    // The keys arrive whole: watching delays and swallows none.
    QCOMPARE(QString::fromStdString(window_.waitFor(text, waitLong)), typed);
    if (scans.isEmpty()) QTest::qWait(400);  // well past the 150 ms that end a burst
    QTRY_COMPARE(scanTexts(*spy), scans);
    QCOMPARE(steps.count(), 0);
}

void HotKeyKeyboardsTest::scansReadUnderTheKeyboardsState()
{
    const int device = masterKeyboard(QStringLiteral("Virtual core"));
    QVERIFY(device != 0);
    QSignalSpy* spy = watchScans();
    // Caps Lock on, then off again: the scan reads as the focused window
    // gets it.
    QVERIFY(driver_.key(device, "Caps_Lock", true));
    QVERIFY(driver_.key(device, "Caps_Lock", false));
    typeAndSettle(device, "ab 1\n", scannerGap);
    QCOMPARE(QString::fromStdString(window_.waitFor("AB 1\n", waitLong)), QStringLiteral("AB 1\n"));
    std::this_thread::sleep_for(apart);
    QVERIFY(driver_.key(device, "Caps_Lock", true));
    QVERIFY(driver_.key(device, "Caps_Lock", false));
    // Shift held over a whole scan.
    QVERIFY(driver_.key(device, "Shift_L", true));
    typeAndSettle(device, "cd2\n", scannerGap);
    QVERIFY(driver_.key(device, "Shift_L", false));
    QCOMPARE(QString::fromStdString(window_.waitFor("CD@\n", waitLong)), QStringLiteral("AB 1\nCD@\n"));
    QTRY_COMPARE(scanTexts(*spy), (QStringList{QStringLiteral("AB 1"), QStringLiteral("CD@")}));
}

void HotKeyKeyboardsTest::interleavedKeyboardsScanEachTheirOwn()
{
    const int core = masterKeyboard(QStringLiteral("Virtual core"));
    const int second = masterKeyboard(QStringLiteral("Second"));
    QVERIFY(core != 0);
    QVERIFY(second != 0);
    QSignalSpy* spy = watchScans();
    const std::string first = "ab12\n";
    const std::string other = "xy34\n";
    for (std::size_t i = 0; i < first.size(); ++i) {
        QVERIFY(driver_.type(core, first.substr(i, 1), 0ms));
        std::this_thread::sleep_for(1ms);
        QVERIFY(driver_.type(second, other.substr(i, 1), 0ms));
        std::this_thread::sleep_for(2ms);
    }
    QCOMPARE(QString::fromStdString(window_.waitFor("\n\n", waitLong)), QStringLiteral("axby1324\n\n"));
    QTRY_COMPARE(scanTexts(*spy), (QStringList{QStringLiteral("ab12"), QStringLiteral("xy34")}));
}

void HotKeyKeyboardsTest::noScanIsToldUnlessWatched()
{
    const int device = masterKeyboard(QStringLiteral("Barcode Scanner"));
    QVERIFY(device != 0);
    QSignalSpy spy(hotkeys::HotKeys::instance(), &hotkeys::HotKeys::scanned);
    typeAndSettle(device, "ORDER 001\n", scannerGap);
    QCOMPARE(QString::fromStdString(window_.waitFor("ORDER 001\n", waitLong)), QStringLiteral("ORDER 001\n"));
    QTest::qWait(400);
    QCOMPARE(spy.count(), 0);
    // Watched from the middle of a burst on: what came before is not held,
    // so no scan is made of half of it.
    QVERIFY(driver_.type(device, "AB", scannerGap));
    // The server has sent "AB" to every client once the window has it.
    QCOMPARE(QString::fromStdString(window_.waitFor("AB", waitLong)), QStringLiteral("ORDER 001\nAB"));
    hotkeys::HotKeys::instance()->watchScans(true);
    QVERIFY(driver_.type(device, "C\n", scannerGap));
    QCOMPARE(QString::fromStdString(window_.waitFor("ABC\n", waitLong)), QStringLiteral("ORDER 001\nABC\n"));
    QTest::qWait(400);
    QCOMPARE(spy.count(), 0);
}

void HotKeyKeyboardsTest::aStepIsNoPartOfAScan()
{
    const int device = masterKeyboard(QStringLiteral("Virtual core"));
    QVERIFY(device != 0);
    QSignalSpy steps(&label_, &FeedbackLabel::feedback);
    QSignalSpy* spy = watchScans();
    // The space comes long after the keyboard's previous key: the
    // operator's step, which types nothing, so the keys after it make no
    // scan of " 001" (nor of "001", which is the operator's too as far as
    // anyone can tell).
    typeAndSettle(device, " 001\n", scannerGap);
    QCOMPARE(QString::fromStdString(window_.waitFor("001\n", waitLong)), QStringLiteral("001\n"));
    QTRY_COMPARE(steps.count(), 1);
    QTest::qWait(400);
    QCOMPARE(scanTexts(*spy), QStringList{});
}

int main(int argc, char* argv[]) { return test_support::execOnOwnXvfb<HotKeyKeyboardsTest>(argc, argv); }

#include "hotkey_keyboards_test.moc"
