// The windows' side of the hot keys: ids, the one target label and
// feedback(id, 0), over the hot key layer, which claims the keys.

#include "ui/hotkey.h"

#include "hotkeys/hotkeys.h"
#include "ui/feedback_label.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// The state below belongs to the user-interface thread.
QPointer<FeedbackLabel> target;
std::function<void(int)> refusalHandler;
std::function<void(const QString&)> scanHandler;
QPointer<hotkeys::HotKeys> heard;

// The layer's facility, its presses and losses handed on here.
hotkeys::HotKeys* facility()
{
    hotkeys::HotKeys* keys = hotkeys::HotKeys::instance();
    if (keys && keys != heard) {
        heard = keys;
        // The layer raises both from the event loop, so a handler that
        // opens a modal box goes on receiving presses inside its loop.
        QObject::connect(keys, &hotkeys::HotKeys::pressed, keys, [](int id) {
            if (target) emit target->feedback(id, 0);
        });
        QObject::connect(keys, &hotkeys::HotKeys::lost, keys, [](int id) {
            if (refusalHandler) refusalHandler(id);
        });
        QObject::connect(keys, &hotkeys::HotKeys::scanned, keys, [](const QString& text) {
            if (scanHandler) scanHandler(text);
        });
    }
    return keys;
}

}  // namespace

int registerHotKey(QWidget* ownerWindow, FeedbackLabel* targetLabel, int modifierCode, int keyCode)
{
    target = targetLabel;
    hotkeys::HotKeys* keys = facility();
    if (!keys || (modifierCode & ~(hotKeyAlt | hotKeyControl | hotKeyShift | hotKeyWin)) != 0) return 0;
    QWindow* window = ownerWindow ? ownerWindow->window()->windowHandle() : nullptr;
    return keys->claim(window, hotkeys::Modifiers::fromInt(modifierCode), keyCode);
}

void releaseHotKey(int id)
{
    if (hotkeys::HotKeys* keys = facility()) keys->release(id);
}

bool hotKeysSupported()
{
    const hotkeys::HotKeys* keys = facility();
    return keys && keys->supported();
}

void setHotKeyRefusalHandler(std::function<void(int id)> handler) { refusalHandler = std::move(handler); }

bool hotKeysSeeScans()
{
    const hotkeys::HotKeys* keys = facility();
    return keys && keys->seesKeys();
}

void setScanHandler(std::function<void(const QString& text)> handler)
{
    const bool watch = static_cast<bool>(handler);
    scanHandler = std::move(handler);
    if (hotkeys::HotKeys* keys = facility()) keys->watchScans(watch);
}
