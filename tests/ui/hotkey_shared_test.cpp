// The part of the hot key facility that every platform shares, driven
// through the backend calls by a fake backend of the test's own: presses
// reported from any thread, refusals that come after the claim, and the
// claims that go with the backend's connection.

#include "ui/feedback_label.h"
#include "ui/hotkey.h"
#include "ui/hotkey_platform.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <thread>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<int, int>;  // modifier code, key code

// The backend of this test: grants every key and notes what it is asked.
struct FakeBackend {
    std::vector<QWidget*> owners;
    std::vector<Key> released;
} fake;

constexpr int keySpace = 32;
constexpr int keyBackspace = 8;

}  // namespace

bool hotkeys::backendSupported() { return true; }

bool hotkeys::backendClaim(QWidget* ownerWindow, int, int)
{
    fake.owners.push_back(ownerWindow);
    return true;
}

void hotkeys::backendRelease(int modifierCode, int keyCode) { fake.released.push_back({modifierCode, keyCode}); }

class HotKeySharedTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fake = {};
        setHotKeyRefusalHandler({});
    }
    void cleanup()
    {
        for (const int id : std::as_const(ids_)) releaseHotKey(id);
        ids_.clear();
        setHotKeyRefusalHandler({});
    }

    void ownerWindowReachesTheBackend()
    {
        QWidget window;
        FeedbackLabel label;
        QVERIFY(claim(&window, &label, keySpace) != 0);
        QVERIFY(claim(nullptr, &label, keyBackspace) != 0);
        QCOMPARE(fake.owners, (std::vector<QWidget*>{&window, nullptr}));
    }

    void pressesFromAnyThreadRaiseFeedbackOnTheUserInterfaceThread()
    {
        FeedbackLabel label;
        const int space = claim(nullptr, &label, keySpace);
        const int backspace = claim(nullptr, &label, keyBackspace);
        QList<int> seen;
        bool elsewhere = false;
        connect(&label, &FeedbackLabel::feedback, this, [&](int first, int second) {
            seen.append(first);
            elsewhere = elsewhere || second != 0 || QThread::currentThread() != qApp->thread();
        });

        std::thread reporter([] {
            hotkeys::pressed(0, keySpace);
            hotkeys::pressed(0, keyBackspace);
            hotkeys::pressed(0, keySpace);
        });
        reporter.join();
        QTRY_COMPARE(seen, (QList<int>{space, backspace, space}));
        QVERIFY(!elsewhere);
    }

    void feedbackIsRaisedByTheEventLoopNotInsideTheBackendCall()
    {
        FeedbackLabel label;
        const int space = claim(nullptr, &label, keySpace);
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        hotkeys::pressed(0, keySpace);
        QCOMPARE(spy.count(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), (QList<QVariant>{space, 0}));
    }

    void keysNotHeldRaiseNothing()
    {
        FeedbackLabel label;
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        const int space = claim(nullptr, &label, keySpace);
        hotkeys::pressed(hotKeyShift, keySpace);  // other modifiers
        hotkeys::pressed(0, keyBackspace);        // never claimed
        // Released between the press and its delivery.
        hotkeys::pressed(0, keySpace);
        releaseHotKey(space);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(fake.released, (std::vector<Key>{{0, keySpace}}));
    }

    void laterRefusalDropsTheClaimAndTellsTheHandler()
    {
        FeedbackLabel label;
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        const int space = claim(nullptr, &label, keySpace);
        const int backspace = claim(nullptr, &label, keyBackspace);
        QList<int> refusedIds;
        bool elsewhere = false;
        setHotKeyRefusalHandler([&](int id) {
            refusedIds.append(id);
            elsewhere = elsewhere || QThread::currentThread() != qApp->thread();
        });

        std::thread backend([] {
            hotkeys::refused(0, keySpace);
            hotkeys::refused(0, keySpace);  // dropped already
            hotkeys::refused(0, 'Q');       // never claimed
        });
        backend.join();
        QTRY_COMPARE(refusedIds, QList<int>{space});
        QVERIFY(!elsewhere);

        // The refused key raises nothing and was not given back (the system
        // holds it no more); the other key goes on.
        hotkeys::pressed(0, keySpace);
        hotkeys::pressed(0, keyBackspace);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).first().toInt(), backspace);
        releaseHotKey(space);
        QVERIFY(fake.released.empty());

        // The key can be asked for again, under a new id.
        const int again = claim(nullptr, &label, keySpace);
        QVERIFY(again != 0);
        QVERIFY(again != space && again != backspace);
    }

    void refusalWithoutHandlerOnlyDropsTheClaim()
    {
        FeedbackLabel label;
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        claim(nullptr, &label, keySpace);
        hotkeys::refused(0, keySpace);
        QCoreApplication::sendPostedEvents();
        hotkeys::pressed(0, keySpace);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 0);
    }

    void claimsGoneWithTheConnectionAreForgottenNotReleased()
    {
        FeedbackLabel label;
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        const int space = claim(nullptr, &label, keySpace);
        hotkeys::claimsGone();
        hotkeys::pressed(0, keySpace);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 0);
        releaseHotKey(space);
        QVERIFY(fake.released.empty());
        const int again = claim(nullptr, &label, keySpace);
        QVERIFY(again != 0 && again != space);
    }

private:
    int claim(QWidget* owner, FeedbackLabel* label, int keyCode)
    {
        const int id = registerHotKey(owner, label, 0, keyCode);
        if (id != 0) ids_.append(id);
        return id;
    }

    QList<int> ids_;
};

QTEST_MAIN(HotKeySharedTest)
#include "hotkey_shared_test.moc"
