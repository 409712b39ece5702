// The chain of hot key backends over fake backends of the test's own: the
// first backend that claims a key holds it, a later refusal hands it on, a
// backend that comes back takes its keys over, and ids and presses go on
// unchanged throughout.

#include "hotkeys/backend.h"
#include "hotkeys/hotkeys.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

using hotkeys::Answer;
using hotkeys::HotKeys;

namespace {

constexpr int keySpace = 32;
constexpr int keyBackspace = 8;

using Key = std::pair<int, int>;  // modifier code, key code

// Answers every claim with answer; notes what it is asked.
class FakeBackend : public hotkeys::Backend {
public:
    explicit FakeBackend(QString name) : name_(std::move(name)) {}

    QString name() const override { return name_; }
    Answer claim(QWindow* owner, int modifierCode, int keyCode) override
    {
        owners.push_back(owner);
        claims.push_back({modifierCode, keyCode});
        return answer;
    }
    void release(int modifierCode, int keyCode) override { releases.push_back({modifierCode, keyCode}); }

    Answer answer = Answer::granted;
    std::vector<QWindow*> owners;
    std::vector<Key> claims;
    std::vector<Key> releases;

private:
    QString name_;
};

// A facility over the fakes named, in that order.
struct Chain {
    explicit Chain(std::initializer_list<const char*> names)
    {
        std::vector<std::unique_ptr<hotkeys::Backend>> backends;
        for (const char* name : names) {
            auto backend = std::make_unique<FakeBackend>(QString::fromLatin1(name));
            fakes.push_back(backend.get());
            backends.push_back(std::move(backend));
        }
        keys = std::make_unique<HotKeys>(std::move(backends));
    }

    FakeBackend& operator[](std::size_t i) { return *fakes[i]; }

    std::vector<FakeBackend*> fakes;
    std::unique_ptr<HotKeys> keys;
};

// Lets the queued reports of the backends reach the facility.
void settle() { QCoreApplication::sendPostedEvents(); }

QList<int> idsOf(const QSignalSpy& spy)
{
    QList<int> ids;
    for (const QList<QVariant>& signal : spy) ids.append(signal.first().toInt());
    return ids;
}

}  // namespace

class HotKeyChainTest : public QObject {
    Q_OBJECT

private slots:
    void firstBackendThatClaimsHoldsTheKey()
    {
        Chain chain{"portal", "x11"};
        chain[0].answer = Answer::refused;
        QWindow owner;
        QSignalSpy pressed(chain.keys.get(), &HotKeys::pressed);
        const int space = chain.keys->claim(&owner, {}, keySpace);
        QVERIFY(space != 0);
        QCOMPARE(chain.keys->holderOf(space), QStringLiteral("x11"));
        QCOMPARE(chain[0].owners, (std::vector<QWindow*>{&owner}));
        QCOMPARE(chain[1].owners, (std::vector<QWindow*>{&owner}));

        // Only the holder's presses count, each once, raised by the event loop.
        emit chain[0].pressed(0, keySpace);
        emit chain[1].pressed(0, keySpace);
        QCOMPARE(pressed.count(), 0);
        settle();
        QCOMPARE(idsOf(pressed), QList<int>{space});
    }

    void keyEveryBackendRefusesAtOnceGetsNoId()
    {
        Chain chain{"portal", "x11"};
        chain[0].answer = Answer::refused;
        chain[1].answer = Answer::refused;
        QSignalSpy lost(chain.keys.get(), &HotKeys::lost);
        QCOMPARE(chain.keys->claim(nullptr, {}, keySpace), 0);
        settle();
        QCOMPARE(lost.count(), 0);
    }

    // A backend that answers later and refuses, refuses in part, or loses
    // the keys it held (its desktop went away) hands them down the chain.
    void laterRefusalHandsTheKeyOn()
    {
        Chain chain{"portal", "x11"};
        chain[0].answer = Answer::pending;
        QSignalSpy lost(chain.keys.get(), &HotKeys::lost);
        QSignalSpy pressed(chain.keys.get(), &HotKeys::pressed);
        const int space = chain.keys->claim(nullptr, {}, keySpace);
        const int backspace = chain.keys->claim(nullptr, {}, keyBackspace);
        QVERIFY(space != 0 && backspace != 0 && space != backspace);
        QVERIFY(chain[1].claims.empty());
        QCOMPARE(chain.keys->holderOf(space), QString());  // binding still

        emit chain[0].bound(0, keyBackspace);
        emit chain[0].refused(0, keySpace);
        settle();
        QCOMPARE(chain[1].claims, (std::vector<Key>{{0, keySpace}}));
        QCOMPARE(chain.keys->holderOf(space), QStringLiteral("x11"));
        QCOMPARE(chain.keys->holderOf(backspace), QStringLiteral("portal"));

        // The portal loses Backspace later: it goes on down too.
        emit chain[0].refused(0, keyBackspace);
        settle();
        QCOMPARE(chain.keys->holderOf(backspace), QStringLiteral("x11"));
        QCOMPARE(lost.count(), 0);

        emit chain[1].pressed(0, keySpace);
        emit chain[1].pressed(0, keyBackspace);
        emit chain[0].pressed(0, keySpace);  // holds it no more
        settle();
        QCOMPARE(idsOf(pressed), (QList<int>{space, backspace}));
        // No backend was told to give back what it never held or lost.
        QVERIFY(chain[0].releases.empty());
        QVERIFY(chain[1].releases.empty());
    }

    void refusalOfTheLastBackendLosesTheKeyOnce()
    {
        Chain chain{"portal", "x11"};
        chain[0].answer = Answer::pending;
        chain[1].answer = Answer::refused;
        QSignalSpy lost(chain.keys.get(), &HotKeys::lost);
        QSignalSpy pressed(chain.keys.get(), &HotKeys::pressed);
        const int space = chain.keys->claim(nullptr, {}, keySpace);
        QVERIFY(space != 0);
        emit chain[0].refused(0, keySpace);
        emit chain[0].refused(0, keySpace);
        settle();
        QCOMPARE(idsOf(lost), QList<int>{space});
        QCOMPARE(chain.keys->holderOf(space), QString());
        emit chain[0].pressed(0, keySpace);
        settle();
        QCOMPARE(pressed.count(), 0);

        // The key can be claimed again, under a new id.
        chain[1].answer = Answer::granted;
        const int again = chain.keys->claim(nullptr, {}, keySpace);
        QVERIFY(again != 0 && again != space);
    }

    // The portal comes back: it is offered the keys held further down, and
    // they are let go there only once it has bound them.
    void backendThatComesBackTakesItsKeysOver()
    {
        Chain chain{"portal", "x11"};
        chain[0].answer = Answer::pending;
        QSignalSpy pressed(chain.keys.get(), &HotKeys::pressed);
        QSignalSpy lost(chain.keys.get(), &HotKeys::lost);
        const int space = chain.keys->claim(nullptr, {}, keySpace);
        const int backspace = chain.keys->claim(nullptr, {}, keyBackspace);
        emit chain[0].refused(0, keySpace);
        emit chain[0].refused(0, keyBackspace);
        settle();
        QCOMPARE(chain.keys->holderOf(space), QStringLiteral("x11"));

        chain[0].claims.clear();
        emit chain[0].available();
        settle();
        QCOMPARE(chain[0].claims, (std::vector<Key>{{0, keyBackspace}, {0, keySpace}}));
        // Still X11's while the portal binds.
        QCOMPARE(chain.keys->holderOf(space), QStringLiteral("x11"));
        QVERIFY(chain[1].releases.empty());
        emit chain[1].pressed(0, keySpace);
        settle();

        // The portal binds Space and refuses Backspace.
        emit chain[0].bound(0, keySpace);
        emit chain[0].refused(0, keyBackspace);
        settle();
        QCOMPARE(chain.keys->holderOf(space), QStringLiteral("portal"));
        QCOMPARE(chain.keys->holderOf(backspace), QStringLiteral("x11"));
        QCOMPARE(chain[1].releases, (std::vector<Key>{{0, keySpace}}));

        emit chain[1].pressed(0, keySpace);  // X11 holds it no more
        emit chain[0].pressed(0, keySpace);
        emit chain[1].pressed(0, keyBackspace);
        settle();
        QCOMPARE(idsOf(pressed), (QList<int>{space, space, backspace}));
        QCOMPARE(lost.count(), 0);

        // Released, each key is given back by the backend that holds it.
        chain.keys->release(space);
        chain.keys->release(backspace);
        QCOMPARE(chain[0].releases, (std::vector<Key>{{0, keySpace}}));
        QCOMPARE(chain[1].releases, (std::vector<Key>{{0, keySpace}, {0, keyBackspace}}));
    }

    // Released while the portal was still binding to take it over: both let go.
    void releaseDuringTakeOverGivesBothBack()
    {
        Chain chain{"portal", "x11"};
        chain[0].answer = Answer::refused;
        const int space = chain.keys->claim(nullptr, {}, keySpace);
        chain[0].answer = Answer::pending;
        emit chain[0].available();
        settle();
        chain.keys->release(space);
        QCOMPARE(chain[0].releases, (std::vector<Key>{{0, keySpace}}));
        QCOMPARE(chain[1].releases, (std::vector<Key>{{0, keySpace}}));
        emit chain[0].bound(0, keySpace);
        settle();
        QCOMPARE(chain[1].releases.size(), std::size_t(1));
    }

    void heldKeyIsRefusedWithoutAskingTheBackends()
    {
        Chain chain{"x11"};
        QVERIFY(chain.keys->claim(nullptr, hotkeys::Modifier::control, keySpace) != 0);
        QCOMPARE(chain.keys->claim(nullptr, hotkeys::Modifier::control, keySpace), 0);
        QVERIFY(chain.keys->claim(nullptr, {}, keySpace) != 0);
        QCOMPARE(chain[0].claims, (std::vector<Key>{{2, keySpace}, {0, keySpace}}));
    }

    void pressesFromAnyThreadArriveOnTheUserInterfaceThread()
    {
        Chain chain{"x11"};
        const int space = chain.keys->claim(nullptr, {}, keySpace);
        QList<int> seen;
        bool elsewhere = false;
        connect(chain.keys.get(), &HotKeys::pressed, this, [&](int id) {
            seen.append(id);
            elsewhere = elsewhere || QThread::currentThread() != qApp->thread();
        });
        std::thread reporter([&] {
            emit chain[0].pressed(0, keySpace);
            emit chain[0].pressed(0, keySpace);
        });
        reporter.join();
        QTRY_COMPARE(seen, (QList<int>{space, space}));
        QVERIFY(!elsewhere);
    }

    void idsStayUniqueAcrossFacilities()
    {
        int first = 0;
        {
            Chain chain{"x11"};
            first = chain.keys->claim(nullptr, {}, keySpace);
        }
        Chain chain{"x11"};
        const int second = chain.keys->claim(nullptr, {}, keySpace);
        QVERIFY(first != 0);
        QVERIFY(second > first);
    }

    void emptyChainSupportsNothing()
    {
        Chain chain{};
        QVERIFY(!chain.keys->supported());
        QCOMPARE(chain.keys->claim(nullptr, {}, keySpace), 0);
        Chain some{"portal", "x11"};
        QVERIFY(some.keys->supported());
        QCOMPARE(some.keys->backendNames(), (QStringList{QStringLiteral("portal"), QStringLiteral("x11")}));
    }
};

QTEST_MAIN(HotKeyChainTest)
#include "hotkey_chain_test.moc"
