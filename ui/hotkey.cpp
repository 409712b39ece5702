// What every platform shares in the hot key facility: the registry of ids,
// the one target label and the dispatch of presses to it. The backend only
// claims and releases keys and reports presses (ui/hotkey_platform.h).

#include "ui/hotkey.h"

#include "ui/feedback_label.h"
#include "ui/hotkey_platform.h"
#include "ui/hotkey_registry.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace {

// The state below belongs to the user-interface thread; other threads reach
// it only through events posted there.
QPointer<FeedbackLabel> target;
std::function<void(int)> refusalHandler;

// Lives for the whole process, so ids stay unique across the claims of
// every application object the process makes.
HotKeyRegistry& registry()
{
    static HotKeyRegistry registry{HotKeySystem{hotkeys::backendClaim, hotkeys::backendRelease}};
    return registry;
}

// Runs work on the user-interface thread's event loop.
template <typename Work>
void post(Work work)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

}  // namespace

int registerHotKey(QWidget* ownerWindow, FeedbackLabel* targetLabel, int modifierCode, int keyCode)
{
    target = targetLabel;
    if (!hotkeys::backendSupported()) return 0;
    return registry().add(modifierCode, keyCode, ownerWindow);
}

void releaseHotKey(int id) { registry().remove(id); }

bool hotKeysSupported() { return hotkeys::backendSupported(); }

void setHotKeyRefusalHandler(std::function<void(int id)> handler) { refusalHandler = std::move(handler); }

void hotkeys::pressed(int modifierCode, int keyCode)
{
    // Raised from the event loop rather than from inside the backend: the
    // handler may well open a modal message box, whose own loop then goes on
    // dispatching presses. The id is looked up when the press is handed on,
    // so a key released meanwhile raises nothing.
    post([modifierCode, keyCode] {
        const int id = registry().find(modifierCode, keyCode);
        if (id != 0 && target) emit target->feedback(id, 0);
    });
}

void hotkeys::refused(int modifierCode, int keyCode)
{
    post([modifierCode, keyCode] {
        const int id = registry().drop(modifierCode, keyCode);
        if (id != 0 && refusalHandler) refusalHandler(id);
    });
}

void hotkeys::claimsGone() { registry().forgetAll(); }
