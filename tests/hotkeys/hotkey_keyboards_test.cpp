// Keys that a device types go on to the focused program whole, while the
// operator's own presses step: on an Xvfb of the test's own with more than
// one master keyboard, keys typed through each keyboard's XTEST device, and
// the focus in a window of another X client that records what it gets.

#include "base/text.h"
#include "hotkey_xinput.h"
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

    XInputDriver driver_;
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

int main(int argc, char* argv[]) { return test_support::execOnOwnXvfb<HotKeyKeyboardsTest>(argc, argv); }

#include "hotkey_keyboards_test.moc"
