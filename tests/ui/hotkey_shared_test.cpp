// The windows' side of the hot keys over a facility whose one backend is the
// test's own: ids, the one target label, feedback(id, 0) raised by the event
// loop, and refusals that come after the claim.

#include "hotkeys/backend.h"
#include "hotkeys/hotkeys.h"
#include "ui/feedback_label.h"
#include "ui/hotkey.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <thread>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<int, int>;  // modifier code, key code

// Grants every key and notes what it is asked.
class FakeBackend : public hotkeys::Backend {
public:
    QString name() const override { return QStringLiteral("fake"); }
    // Records the owner window, ignores the codes and always grants. A refusal in these tests can
    // therefore only come from HotKeys itself or from the later refused signal.
    hotkeys::Answer claim(QWindow* owner, int, int) override
    {
        owners.push_back(owner);
        return hotkeys::Answer::granted;
    }
    // Each release is recorded as its (modifier, key) pair, so the tests can count the keys given
    // back.
    void release(int modifierCode, int keyCode) override { released.push_back({modifierCode, keyCode}); }

    std::vector<QWindow*> owners;
    std::vector<Key> released;
};

// Passed as key codes, with modifier code 0 meaning none.
constexpr int keySpace = 32;
constexpr int keyBackspace = 8;

}  // namespace

class HotKeySharedTest : public QObject {
    Q_OBJECT

private slots:
    // Every test gets a fresh HotKeys whose one backend is the fake. fake_ is a non-owning pointer
    // and stays valid until keys_ is reset. The handler is cleared so a lambda capturing an
    // earlier test's locals cannot run.
    void init()
    {
        auto backend = std::make_unique<FakeBackend>();
        fake_ = backend.get();
        std::vector<std::unique_ptr<hotkeys::Backend>> chain;
        chain.push_back(std::move(backend));
        keys_ = std::make_unique<hotkeys::HotKeys>(std::move(chain));
        hotkeys::useFacility(keys_.get());
        setHotKeyRefusalHandler({});
    }
    // The facility is unset before keys_ is destroyed, so no global pointer is left to a deleted
    // HotKeys.
    void cleanup()
    {
        setHotKeyRefusalHandler({});
        hotkeys::useFacility(nullptr);
        keys_.reset();
    }

    void ownerWindowReachesTheBackend()
    {
        QWidget window;
        // winId() creates the native window, so windowHandle() is non-null before registration.
        window.winId();
        FeedbackLabel label(&window);
        QVERIFY(hotKeysSupported());
        // The owner passed is the label, but the backend receives its top-level window's handle. A
        // null owner reaches the backend as null.
        QVERIFY(registerHotKey(&label, &label, 0, keySpace) != 0);
        QVERIFY(registerHotKey(nullptr, &label, 0, keyBackspace) != 0);
        QVERIFY(window.windowHandle());
        QCOMPARE(fake_->owners, (std::vector<QWindow*>{window.windowHandle(), nullptr}));
    }

    void pressesFromAnyThreadRaiseFeedbackOnTheUserInterfaceThread()
    {
        FeedbackLabel label;
        const int space = registerHotKey(nullptr, &label, 0, keySpace);
        const int backspace = registerHotKey(nullptr, &label, 0, keyBackspace);
        QList<int> seen;
        bool elsewhere = false;
        connect(&label, &FeedbackLabel::feedback, this, [&](int first, int second) {
            seen.append(first);
            elsewhere = elsewhere || second != 0 || QThread::currentThread() != qApp->thread();
        });

        // The presses come from a foreign thread. The join finishes before the test's event loop
        // runs, so delivery happens only through posted events.
        std::thread reporter([this] {
            emit fake_->pressed(0, keySpace);
            emit fake_->pressed(0, keyBackspace);
            emit fake_->pressed(0, keySpace);
        });
        reporter.join();
        // QTRY_COMPARE runs the event loop until the three ids arrive in press order. elsewhere
        // catches any delivery off the GUI thread or any nonzero second argument.
        QTRY_COMPARE(seen, (QList<int>{space, backspace, space}));
        QVERIFY(!elsewhere);
    }

    void feedbackIsRaisedByTheEventLoopNotInsideTheBackendCall()
    {
        FeedbackLabel label;
        const int space = registerHotKey(nullptr, &label, 0, keySpace);
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        emit fake_->pressed(0, keySpace);
        // The emit alone delivers nothing, and sendPostedEvents then delivers one posted feedback
        // event.
        QCOMPARE(spy.count(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), (QList<QVariant>{space, 0}));
    }

    void keysNotHeldRaiseNothing()
    {
        FeedbackLabel label;
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        const int space = registerHotKey(nullptr, &label, 0, keySpace);
        // A pressed key with extra modifiers does not match the claim for modifier 0.
        emit fake_->pressed(hotKeyShift, keySpace);  // other modifiers
        emit fake_->pressed(0, keyBackspace);        // never claimed
        // Released between the press and its delivery.
        emit fake_->pressed(0, keySpace);
        // The press is already queued when the key is released, so its later delivery must find no
        // claim and raise nothing.
        releaseHotKey(space);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 0);
        // Exactly one pair reaches the backend: the one released key.
        QCOMPARE(fake_->released, (std::vector<Key>{{0, keySpace}}));
        // Unknown modifier bits are refused before any backend is asked.
        QCOMPARE(registerHotKey(nullptr, &label, 16, keySpace), 0);
    }

    void theLatestRegistrationNamesTheTarget()
    {
        FeedbackLabel first;
        FeedbackLabel second;
        QSignalSpy firstSpy(&first, &FeedbackLabel::feedback);
        QSignalSpy secondSpy(&second, &FeedbackLabel::feedback);
        const int space = registerHotKey(nullptr, &first, 0, keySpace);
        // A second claim of the same key returns 0 yet moves the target to second. The press still
        // arrives under the first id.
        QCOMPARE(registerHotKey(nullptr, &second, 0, keySpace), 0);
        emit fake_->pressed(0, keySpace);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(firstSpy.count(), 0);
        QCOMPARE(secondSpy.count(), 1);
        QCOMPARE(secondSpy.at(0), (QList<QVariant>{space, 0}));
    }

    void laterRefusalDropsTheClaimAndTellsTheHandler()
    {
        FeedbackLabel label;
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        const int space = registerHotKey(nullptr, &label, 0, keySpace);
        const int backspace = registerHotKey(nullptr, &label, 0, keyBackspace);
        QList<int> refusedIds;
        bool elsewhere = false;
        // The handler captures locals by reference, and init and cleanup reset it so it never
        // outlives this test.
        setHotKeyRefusalHandler([&](int id) {
            refusedIds.append(id);
            elsewhere = elsewhere || QThread::currentThread() != qApp->thread();
        });

        std::thread backend([this] {
            emit fake_->refused(0, keySpace);
            emit fake_->refused(0, keySpace);  // dropped already
            emit fake_->refused(0, 'Q');       // never claimed
        });
        backend.join();
        // Of the three refusals, only the first names a held key, so the handler sees one id,
        // once.
        QTRY_COMPARE(refusedIds, QList<int>{space});
        QVERIFY(!elsewhere);

        // The refused key raises nothing and was not given back (the system
        // holds it no more); the other key goes on.
        emit fake_->pressed(0, keySpace);
        emit fake_->pressed(0, keyBackspace);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).first().toInt(), backspace);
        releaseHotKey(space);
        // The refused key is not passed to the backend's release.
        QVERIFY(fake_->released.empty());

        // The key can be asked for again, under a new id.
        const int again = registerHotKey(nullptr, &label, 0, keySpace);
        QVERIFY(again != 0);
        QVERIFY(again != space && again != backspace);
    }

    void refusalWithoutHandlerOnlyDropsTheClaim()
    {
        FeedbackLabel label;
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        registerHotKey(nullptr, &label, 0, keySpace);
        // With no handler set, a refusal must still drop the claim, so the later press raises
        // nothing.
        emit fake_->refused(0, keySpace);
        QCoreApplication::sendPostedEvents();
        emit fake_->pressed(0, keySpace);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 0);
    }

private:
    FakeBackend* fake_ = nullptr;
    std::unique_ptr<hotkeys::HotKeys> keys_;
};

QTEST_MAIN(HotKeySharedTest)
#include "hotkey_shared_test.moc"
