// Hot keys on X11: a passive key grab on the root window, made through the
// xcb connection that Qt itself uses, and a native event filter that hands
// the grabbed key presses to the shared part of the facility.

#include "ui/hotkey_backends.h"
#include "ui/hotkey_keymap.h"
#include "ui/hotkey_platform.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// X11/keysymdef.h
constexpr xcb_keysym_t keysymNumLock = 0xff7f;
constexpr xcb_keysym_t keysymScrollLock = 0xff14;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Every keycode that carries keysym in the current keyboard map.
std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym)
{
    std::vector<xcb_keycode_t> keycodes;
    const XcbReply<xcb_keycode_t> list{xcb_key_symbols_get_keycode(symbols, keysym)};
    for (const xcb_keycode_t* keycode = list.get(); keycode && *keycode != XCB_NO_SYMBOL; ++keycode)
        if (std::find(keycodes.begin(), keycodes.end(), *keycode) == keycodes.end()) keycodes.push_back(*keycode);
    return keycodes;
}

// One granted claim as X sees it: the keycodes of the key, each grabbed with
// the wanted modifiers plus every combination of the lock keys.
struct Grab {
    int modifierCode;
    int keyCode;
    xcb_window_t root;
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t state;
    std::vector<std::uint16_t> lockStates;
    std::uint16_t locks; // all lock bits, ignored when a press is matched
};

class X11HotKeys : public QObject, public QAbstractNativeEventFilter {
public:
    X11HotKeys(xcb_connection_t* connection, QObject* parent) : QObject(parent), connection_(connection)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Runs while the application goes down; the X connection may be gone
    // already, and the server drops a client's grabs with its connection.
    ~X11HotKeys() override { hotkeys::claimsGone(); }

    bool claim(QWidget* ownerWindow, int modifierCode, int keyCode);
    void release(int modifierCode, int keyCode);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_window_t rootFor(QWidget* ownerWindow) const;
    void ungrab(const Grab& grab, std::size_t keycodes, std::size_t lockStates);

    xcb_connection_t* connection_;
    std::vector<Grab> grabs_;
};

// The backend of the running application; one for each application object.
QPointer<X11HotKeys> backend;

xcb_window_t X11HotKeys::rootFor(QWidget* ownerWindow) const
{
    // The owner's own screen when it has a window already; otherwise the
    // first screen, which is the only one on nearly every display.
    if (ownerWindow && ownerWindow->internalWinId()) {
        const auto window = static_cast<xcb_window_t>(ownerWindow->internalWinId());
        const XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr)};
        if (tree) return tree->root;
    }
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

bool X11HotKeys::claim(QWidget* ownerWindow, int modifierCode, int keyCode)
{
    const std::uint32_t keysym = keysymForKeyCode(keyCode);
    const std::optional<std::uint16_t> state = modifierStateFor(modifierCode);
    if (keysym == 0 || !state) return false;

    Grab grab{modifierCode, keyCode, rootFor(ownerWindow), {}, *state, {}, 0};

    // The keyboard map and the modifier map are read afresh for every claim,
    // so a keyboard layout changed since the last claim is seen.
    const auto mapCookie = xcb_get_modifier_mapping(connection_);
    std::vector<xcb_keycode_t> numLockKeys;
    std::vector<xcb_keycode_t> scrollLockKeys;
    {
        const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols{
            xcb_key_symbols_alloc(connection_), xcb_key_symbols_free};
        if (!symbols) return false;
        grab.keycodes = keycodesOf(symbols.get(), keysym);
        numLockKeys = keycodesOf(symbols.get(), keysymNumLock);
        scrollLockKeys = keycodesOf(symbols.get(), keysymScrollLock);
    }
    const XcbReply<xcb_get_modifier_mapping_reply_t> map{xcb_get_modifier_mapping_reply(connection_, mapCookie, nullptr)};
    if (grab.keycodes.empty() || !map) return false;

    const xcb_keycode_t* mapKeys = xcb_get_modifier_mapping_keycodes(map.get());
    const std::vector<std::uint8_t> modifierMap(mapKeys, mapKeys + xcb_get_modifier_mapping_keycodes_length(map.get()));
    const int perModifier = map->keycodes_per_modifier;
    const std::uint16_t numLock = modifierBitOfKeys(modifierMap, perModifier, numLockKeys);
    const std::uint16_t scrollLock = modifierBitOfKeys(modifierMap, perModifier, scrollLockKeys);
    grab.lockStates = lockCombinations(xLockMask, numLock, scrollLock);
    grab.locks = static_cast<std::uint16_t>(xLockMask | numLock | scrollLock);

    // A lock bit that is also a wanted modifier cannot be ignored.
    if ((grab.locks & grab.state) != 0) return false;

    // X lets a client grab its own grab again, silently replacing it; so a
    // key this program holds under another claim counts as refused here.
    for (const Grab& held : grabs_) {
        if (held.root != grab.root || held.state != grab.state) continue;
        for (const xcb_keycode_t keycode : grab.keycodes)
            if (std::find(held.keycodes.begin(), held.keycodes.end(), keycode) != held.keycodes.end()) return false;
    }

    // All grabs go out at once; a checked request keeps its BadAccess out of
    // Qt's event queue, which would print it.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : grab.keycodes)
        for (const std::uint16_t lockState : grab.lockStates)
            cookies.push_back(xcb_grab_key_checked(connection_, 0, grab.root,
                                                   static_cast<std::uint16_t>(grab.state | lockState), keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::vector<bool> granted;
    for (const xcb_void_cookie_t cookie : cookies) {
        const XcbReply<xcb_generic_error_t> error{xcb_request_check(connection_, cookie)};
        granted.push_back(!error);
    }
    if (std::all_of(granted.begin(), granted.end(), [](bool g) { return g; })) {
        grabs_.push_back(std::move(grab));
        return true;
    }

    // Another client holds some of the combinations: give back the others,
    // so that nothing of a refused claim stays behind.
    std::size_t request = 0;
    for (const xcb_keycode_t keycode : grab.keycodes)
        for (const std::uint16_t lockState : grab.lockStates)
            if (granted[request++])
                xcb_ungrab_key(connection_, keycode, grab.root, static_cast<std::uint16_t>(grab.state | lockState));
    xcb_flush(connection_);
    return false;
}

void X11HotKeys::release(int modifierCode, int keyCode)
{
    const auto held = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
        return grab.modifierCode == modifierCode && grab.keyCode == keyCode;
    });
    if (held == grabs_.end()) return;
    for (const xcb_keycode_t keycode : held->keycodes)
        for (const std::uint16_t lockState : held->lockStates)
            xcb_ungrab_key(connection_, keycode, held->root, static_cast<std::uint16_t>(held->state | lockState));
    xcb_flush(connection_);
    grabs_.erase(held);
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);

    // The grabs do not let the client's own windows see the key first, so a
    // grabbed press always arrives for the root window.
    for (const Grab& grab : grabs_) {
        if (press->event != grab.root || stateWithoutLocks(press->state, grab.locks) != grab.state) continue;
        if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press->detail) == grab.keycodes.end()) continue;
        hotkeys::pressed(grab.modifierCode, grab.keyCode);
        return true;
    }
    return false;
}

// The backend of the running application, made at its first use; none
// without an X11 connection (the offscreen platform, say).
X11HotKeys* currentBackend()
{
    if (backend) return backend;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    backend = new X11HotKeys(x11->connection(), application);
    return backend;
}

}  // namespace

bool hotkeys::x11::supported()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) return false;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection();
}

bool hotkeys::x11::claim(QWidget* ownerWindow, int modifierCode, int keyCode)
{
    X11HotKeys* x11 = currentBackend();
    return x11 && x11->claim(ownerWindow, modifierCode, keyCode);
}

void hotkeys::x11::release(int modifierCode, int keyCode)
{
    if (backend) backend->release(modifierCode, keyCode);
}
