// The hot key facility apart from any backend: the ids, the chain of
// backends and which of them holds each key, and the dispatch of presses.

#include "hotkeys/hotkeys.h"

#include "hotkeys/backend.h"
#include "hotkeys/keymap.h"
#include "hotkeys/log.h"
#include "hotkeys/registry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>

Q_LOGGING_CATEGORY(hotkeysLog, "quobix.hotkeys", QtWarningMsg)

namespace hotkeys {

namespace {

// Ids already issued by facilities of this process that are gone: a new
// one goes on after them, so no id is issued twice in the process.
int lastIdOfProcess = 0;

QPointer<HotKeys> sessionFacility;
QPointer<HotKeys> testFacility;

QString describe(int modifierCode, int keyCode)
{
    const std::string trigger = shortcutTriggerFor(modifierCode, keyCode);
    return trigger.empty() ? QStringLiteral("key %1 with modifiers %2").arg(keyCode).arg(modifierCode)
                           : QString::fromStdString(trigger);
}

}  // namespace

struct HotKeys::State {
    using Key = std::pair<int, int>;  // modifier code, key code

    // Where a claimed key is: the backend that holds it (or is deciding),
    // and a backend earlier in the chain that is binding it to take it over.
    struct Holding {
        QPointer<QWindow> owner;
        int holder = -1;
        bool pending = false;  // the holder has not answered yet
        int taking = -1;
    };

    std::vector<std::unique_ptr<Backend>> chain;
    std::map<Key, Holding> held;
    // What the latest offer of the chain ended in, for add() below.
    int offeredTo = -1;
    bool offerPending = false;
    HotKeyRegistry registry;

    explicit State(HotKeys& keys)
        : registry(HotKeySystem{[this](const HotKeyClaim& claim) {
                                    offeredTo =
                                        offer(static_cast<QWindow*>(claim.owner), claim.modifierCode, claim.keyCode, 0);
                                    return offeredTo >= 0;
                                },
                                [this](const HotKeyClaim& claim) { giveBack(claim.modifierCode, claim.keyCode); }},
                   HotKeyIds{.lastId = lastIdOfProcess}),
          keys_(keys)
    {}

    // Asks the backends from first on; the index of the one that claimed
    // the key or is deciding, -1 when every one refused.
    int offer(QWindow* owner, int modifierCode, int keyCode, std::size_t first)
    {
        for (std::size_t i = first; i < chain.size(); ++i) {
            const Answer answer = chain[i]->claim(owner, modifierCode, keyCode);
            qCInfo(hotkeysLog, "%s: %s %s", qPrintable(chain[i]->name()),
                   answer == Answer::granted   ? "holds"
                   : answer == Answer::pending ? "is binding"
                                               : "refuses",
                   qPrintable(describe(modifierCode, keyCode)));
            offerPending = answer == Answer::pending;
            if (answer != Answer::refused) return static_cast<int>(i);
        }
        offerPending = false;
        return -1;
    }

    void giveBack(int modifierCode, int keyCode)
    {
        const auto found = held.find({modifierCode, keyCode});
        if (found == held.end()) return;
        const Holding holding = found->second;
        held.erase(found);
        if (holding.taking >= 0) chain[static_cast<std::size_t>(holding.taking)]->release(modifierCode, keyCode);
        if (holding.holder >= 0) chain[static_cast<std::size_t>(holding.holder)]->release(modifierCode, keyCode);
    }

    void onPressed(int backend, int modifierCode, int keyCode)
    {
        const auto found = held.find({modifierCode, keyCode});
        if (found == held.end() || found->second.holder != backend) return;
        const int id = registry.find(modifierCode, keyCode);
        if (id != 0) emit keys_.pressed(id);
    }

    void onBound(int backend, int modifierCode, int keyCode)
    {
        const auto found = held.find({modifierCode, keyCode});
        if (found == held.end()) return;
        Holding& holding = found->second;
        if (holding.holder == backend) holding.pending = false;
        if (holding.taking != backend) return;
        // Taken over from a backend further down the chain, which lets go
        // only now, so the key is never without a holder.
        const int previous = holding.holder;
        holding.holder = backend;
        holding.pending = false;
        holding.taking = -1;
        qCInfo(hotkeysLog, "%s: takes %s over", qPrintable(chain[static_cast<std::size_t>(backend)]->name()),
               qPrintable(describe(modifierCode, keyCode)));
        if (previous >= 0) chain[static_cast<std::size_t>(previous)]->release(modifierCode, keyCode);
    }

    void onRefused(int backend, int modifierCode, int keyCode)
    {
        const auto found = held.find({modifierCode, keyCode});
        if (found == held.end()) return;
        Holding& holding = found->second;
        if (holding.taking == backend) {
            // The key stays where it is.
            holding.taking = -1;
            qCInfo(hotkeysLog, "%s: could not take %s over",
                   qPrintable(chain[static_cast<std::size_t>(backend)]->name()),
                   qPrintable(describe(modifierCode, keyCode)));
            return;
        }
        if (holding.holder != backend) return;
        qCInfo(hotkeysLog, "%s: lets go of %s", qPrintable(chain[static_cast<std::size_t>(backend)]->name()),
               qPrintable(describe(modifierCode, keyCode)));
        holding.holder = offer(holding.owner, modifierCode, keyCode, static_cast<std::size_t>(backend) + 1);
        holding.pending = offerPending;
        if (holding.holder >= 0) return;
        if (holding.taking >= 0) {
            // An earlier backend is binding it still; its answer decides.
            holding.holder = holding.taking;
            holding.pending = true;
            holding.taking = -1;
            return;
        }
        held.erase(found);
        const int id = registry.drop(modifierCode, keyCode);
        qCWarning(hotkeysLog, "no backend holds %s", qPrintable(describe(modifierCode, keyCode)));
        if (id != 0) emit keys_.lost(id);
    }

    void onAvailable(int backend)
    {
        for (auto& [key, holding] : held) {
            if (holding.holder <= backend || holding.taking >= 0) continue;
            const Answer answer = chain[static_cast<std::size_t>(backend)]->claim(holding.owner, key.first, key.second);
            if (answer == Answer::pending) {
                holding.taking = backend;
            } else if (answer == Answer::granted) {
                holding.taking = backend;
                onBound(backend, key.first, key.second);
            }
        }
    }

private:
    HotKeys& keys_;
};

HotKeys* HotKeys::instance()
{
    if (testFacility) return testFacility;
    if (sessionFacility) return sessionFacility;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return nullptr;
    sessionFacility = new HotKeys(sessionChain(), application);
    const QStringList names = sessionFacility->backendNames();
    qCInfo(hotkeysLog, "backends: %s", names.isEmpty() ? "none" : qPrintable(names.join(QStringLiteral(", "))));
    return sessionFacility;
}

void useFacility(HotKeys* keys) { testFacility = keys; }

HotKeys::HotKeys(std::vector<std::unique_ptr<Backend>> chain, QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>(*this))
{
    state_->chain = std::move(chain);
    for (std::size_t i = 0; i < state_->chain.size(); ++i) {
        Backend* backend = state_->chain[i].get();
        const int index = static_cast<int>(i);
        State* state = state_.get();
        // Queued: a backend may report from a thread of its own or from
        // inside a call of the facility, and a press is handed on by the
        // event loop, never inside the backend.
        connect(
            backend, &Backend::pressed, this,
            [state, index](int modifierCode, int keyCode) { state->onPressed(index, modifierCode, keyCode); },
            Qt::QueuedConnection);
        connect(
            backend, &Backend::bound, this,
            [state, index](int modifierCode, int keyCode) { state->onBound(index, modifierCode, keyCode); },
            Qt::QueuedConnection);
        connect(
            backend, &Backend::refused, this,
            [state, index](int modifierCode, int keyCode) { state->onRefused(index, modifierCode, keyCode); },
            Qt::QueuedConnection);
        connect(
            backend, &Backend::available, this, [state, index] { state->onAvailable(index); }, Qt::QueuedConnection);
        connect(backend, &Backend::scanned, this, &HotKeys::scanned, Qt::QueuedConnection);
    }
}

HotKeys::~HotKeys()
{
    lastIdOfProcess = std::max(lastIdOfProcess, state_->registry.lastId());
    // The backends go first: what they hold goes with their connections.
    state_->chain.clear();
}

bool HotKeys::supported() const { return !state_->chain.empty(); }

QStringList HotKeys::backendNames() const
{
    QStringList names;
    for (const auto& backend : state_->chain) names.append(backend->name());
    return names;
}

QString HotKeys::holderOf(int id) const
{
    for (const auto& [key, holding] : state_->held)
        if (state_->registry.find(key.first, key.second) == id && holding.holder >= 0 && !holding.pending)
            return state_->chain[static_cast<std::size_t>(holding.holder)]->name();
    return {};
}

int HotKeys::claim(QWindow* owner, Modifiers modifiers, int key)
{
    const int modifierCode = modifiers.toInt();
    if (state_->chain.empty() || (modifierCode & ~modifierBits) != 0) return 0;
    const int id = state_->registry.add(modifierCode, key, owner);
    if (id == 0) {
        qCInfo(hotkeysLog, "%s refused", qPrintable(describe(modifierCode, key)));
        return 0;
    }
    State::Holding& holding = state_->held[{modifierCode, key}];
    holding.owner = owner;
    holding.holder = state_->offeredTo;
    holding.pending = state_->offerPending;
    holding.taking = -1;
    return id;
}

void HotKeys::release(int id) { state_->registry.remove(id); }

bool HotKeys::seesKeys() const
{
    return std::any_of(state_->chain.begin(), state_->chain.end(),
                       [](const std::unique_ptr<Backend>& backend) { return backend->seesKeys(); });
}

void HotKeys::watchScans(bool watch)
{
    for (const auto& backend : state_->chain) backend->watchScans(watch);
}

}  // namespace hotkeys
