// Hot keys on X11. Each claimed key is grabbed on the root window for every
// master keyboard with a synchronous XI2 passive grab: the keyboard stops at
// each press of the key until the program answers. A thread of the
// backend's own, on an X connection of its own, answers at once, so the
// keyboard never waits for the user-interface thread: a press that is data
// typed by a device (a scanner's space) is replayed to the window that has
// the focus, in order with the keys around it; the operator's press is kept
// and handed to the shared part of the facility, which raises feedback on
// the user-interface thread.

#include "ui/hotkey_backends.h"
#include "ui/hotkey_keymap.h"
#include "ui/hotkey_platform.h"
#include "ui/hotkey_typing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

// One claim as X sees it: the keycodes of the key, each grabbed with the
// wanted modifiers plus every combination of the lock keys.
struct Grab {
    int modifierCode;
    int keyCode;
    Window root;
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t state;
    std::vector<std::uint16_t> lockStates;
    std::uint16_t locks;  // all lock bits, ignored when a press is matched
};

// Xlib reports errors through one handler for the whole process. This one
// notes the errors of the backend's own connection and hands every other
// one to the handler that was there before (Qt's).
std::atomic<Display*> noted{nullptr};
std::atomic<int> notedErrors{0};
XErrorHandler previousHandler = nullptr;

int noteError(Display* display, XErrorEvent* error)
{
    if (display == noted.load()) {
        ++notedErrors;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

class X11HotKeys : public QObject {
public:
    X11HotKeys(xcb_connection_t* qtConnection, Display* display, QObject* parent);
    // Runs while the application goes down: the thread ends and its
    // connection closes, and the server drops the grabs with it.
    ~X11HotKeys() override;

    bool claim(QWidget* ownerWindow, int modifierCode, int keyCode);
    void release(int modifierCode, int keyCode);

private:
    xcb_window_t rootFor(QWidget* ownerWindow) const;
    void noteUserTime();

    // Runs work on the grab thread and waits for it.
    void call(const std::function<void()>& work);
    void wake();
    void run();

    // Grab thread only from here on.
    bool grab(const Grab& grab);
    bool grabOn(int master, const Grab& grab);
    void ungrab(const Grab& grab);
    std::vector<int> masterKeyboards();
    void hierarchyChanged(int flags);
    void handle(XEvent& event);
    void pressed(const XIDeviceEvent& press);
    const std::string& deviceName(int device);

    xcb_connection_t* qtConnection_;
    xcb_atom_t pressTimeAtom_ = XCB_ATOM_NONE;
    Display* display_;
    int xiOpcode_ = 0;
    int wakeFds_[2] = {-1, -1};

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;

    std::vector<Grab> grabs_;
    std::vector<int> masters_;  // every master keyboard's id
    TypingHistory history_;
    std::map<int, std::string> deviceNames_;
};

// The backend of the running application; one for each application object.
QPointer<X11HotKeys> backend;

X11HotKeys::X11HotKeys(xcb_connection_t* qtConnection, Display* display, QObject* parent)
    : QObject(parent),
      qtConnection_(qtConnection),
      display_(display)
{
    int event = 0;
    int error = 0;
    XQueryExtension(display_, "XInputExtension", &xiOpcode_, &event, &error);
    constexpr char pressTimeName[] = "_HOT_KEY_PRESS_TIME";
    const XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        qtConnection_, xcb_intern_atom(qtConnection_, 0, sizeof pressTimeName - 1, pressTimeName), nullptr)};
    if (atom) pressTimeAtom_ = atom->atom;
    previousHandler = XSetErrorHandler(noteError);
    noted = display_;

    // Every key press of every keyboard, raw (before any grab and before
    // the focus is looked at), tells the typed-data rule when each device
    // last pressed a key; the hierarchy events tell of keyboards added (to
    // be grabbed too) and of device names that may have changed.
    unsigned char rawBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(rawBits, XI_RawKeyPress);
    unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(hierarchyBits, XI_HierarchyChanged);
    XIEventMask masks[] = {{XIAllMasterDevices, sizeof rawBits, rawBits},
                           {XIAllDevices, sizeof hierarchyBits, hierarchyBits}};
    XISelectEvents(display_, DefaultRootWindow(display_), masks, 2);
    masters_ = masterKeyboards();
    XSync(display_, False);

    if (pipe(wakeFds_) != 0) wakeFds_[0] = wakeFds_[1] = -1;
    thread_ = std::thread([this] { run(); });
}

X11HotKeys::~X11HotKeys()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    noted = nullptr;
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display_);
    for (const int fd : wakeFds_)
        if (fd >= 0) close(fd);
    hotkeys::claimsGone();
}

xcb_window_t X11HotKeys::rootFor(QWidget* ownerWindow) const
{
    // The owner's own screen when it has a window already; otherwise the
    // first screen, which is the only one on nearly every display.
    if (ownerWindow && ownerWindow->internalWinId()) {
        const auto window = static_cast<xcb_window_t>(ownerWindow->internalWinId());
        const XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(qtConnection_, xcb_query_tree(qtConnection_, window), nullptr)};
        if (tree) return tree->root;
    }
    return xcb_setup_roots_iterator(xcb_get_setup(qtConnection_)).data->root;
}

void X11HotKeys::noteUserTime()
{
    // Qt stamps its requests that need the user's latest action (giving
    // the focus to a window) with the time of the last event it saw. The
    // operator's presses are such actions but reach another connection, so
    // a property change on one of Qt's windows, which Qt reads the time
    // from, brings Qt's time forward; otherwise X ignores a focus change
    // the program asks for after them.
    if (pressTimeAtom_ == XCB_ATOM_NONE) return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->handle()) continue;
        xcb_change_property(qtConnection_, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()),
                            pressTimeAtom_, XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_flush(qtConnection_);
        return;
    }
}

void X11HotKeys::wake()
{
    const char byte = 0;
    if (wakeFds_[1] >= 0) static_cast<void>(write(wakeFds_[1], &byte, 1));
}

void X11HotKeys::call(const std::function<void()>& work)
{
    bool finished = false;
    std::unique_lock lock(mutex_);
    work_.push_back([&] {
        work();
        const std::lock_guard doneLock(mutex_);
        finished = true;
        done_.notify_all();
    });
    lock.unlock();
    wake();
    lock.lock();
    done_.wait(lock, [&] { return finished; });
}

void X11HotKeys::run()
{
    for (;;) {
        std::deque<std::function<void()>> work;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            work.swap(work_);
        }
        for (const auto& item : work) item();
        // Requests of the work may have read events into Xlib's queue, so
        // the queue is emptied before waiting on the socket.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event);
        }
        // Without a pipe to wake it, the thread looks for work now and then.
        pollfd ready[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(ready, 2, wakeFds_[0] >= 0 ? -1 : 10) < 0) continue;
        if (ready[1].revents & POLLIN) {
            char bytes[64];
            static_cast<void>(read(wakeFds_[0], bytes, sizeof bytes));
        }
    }
}

bool X11HotKeys::grab(const Grab& grab)
{
    // A core grab of every combination first: another program holding the
    // key through the core protocol refuses it (X keeps core and XI2 grabs
    // apart), and while this program holds it, no core grab of another
    // program can take the key either.
    notedErrors = 0;
    for (const xcb_keycode_t keycode : grab.keycodes)
        for (const std::uint16_t lockState : grab.lockStates)
            XGrabKey(display_, keycode, grab.state | lockState, grab.root, False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    bool granted = notedErrors == 0;

    // The grab that decides, synchronous for the keyboard, on every master
    // keyboard; one added later gets it when it comes (hierarchyChanged).
    // Made after the core grab, so it comes first among the root window's
    // grabs. (Grabbed for all master devices at once, X replays nothing.)
    for (const int master : masters_) granted = granted && grabOn(master, grab);
    XSync(display_, False);
    granted = granted && notedErrors == 0;
    // Nothing of a refused claim stays behind; ungrabbing what another
    // client holds takes nothing from it.
    if (!granted) ungrab(grab);
    return granted;
}

bool X11HotKeys::grabOn(int master, const Grab& grab)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    XIEventMask mask{master, sizeof bits, bits};
    bool granted = true;
    for (const xcb_keycode_t keycode : grab.keycodes) {
        std::vector<XIGrabModifiers> modifiers;
        for (const std::uint16_t lockState : grab.lockStates)
            modifiers.push_back({static_cast<int>(grab.state | lockState), 0});
        // The answer counts the combinations another client holds.
        if (XIGrabKeycode(display_, master, keycode, grab.root, GrabModeSync, GrabModeAsync, False, &mask,
                          static_cast<int>(modifiers.size()), modifiers.data()) != 0)
            granted = false;
    }
    return granted;
}

std::vector<int> X11HotKeys::masterKeyboards()
{
    std::vector<int> masters;
    int count = 0;
    if (XIDeviceInfo* devices = XIQueryDevice(display_, XIAllMasterDevices, &count)) {
        for (int i = 0; i < count; ++i)
            if (devices[i].use == XIMasterKeyboard) masters.push_back(devices[i].deviceid);
        XIFreeDeviceInfo(devices);
    }
    return masters;
}

void X11HotKeys::hierarchyChanged(int flags)
{
    // A device id freed by an unplugged device may come back with another
    // name.
    deviceNames_.clear();
    if ((flags & (XIMasterAdded | XIMasterRemoved)) == 0) return;
    const std::vector<int> masters = masterKeyboards();
    for (const int master : masters)
        if (std::find(masters_.begin(), masters_.end(), master) == masters_.end())
            for (const Grab& grab : grabs_) grabOn(master, grab);
    masters_ = masters;
    XSync(display_, False);
}

void X11HotKeys::ungrab(const Grab& grab)
{
    std::vector<XIGrabModifiers> modifiers;
    for (const std::uint16_t lockState : grab.lockStates)
        modifiers.push_back({static_cast<int>(grab.state | lockState), 0});
    for (const xcb_keycode_t keycode : grab.keycodes) {
        for (const std::uint16_t lockState : grab.lockStates)
            XUngrabKey(display_, keycode, grab.state | lockState, grab.root);
        for (const int master : masters_)
            XIUngrabKeycode(display_, master, keycode, grab.root, static_cast<int>(modifiers.size()), modifiers.data());
    }
    XSync(display_, False);
}

bool X11HotKeys::claim(QWidget* ownerWindow, int modifierCode, int keyCode)
{
    const std::uint32_t keysym = keysymForKeyCode(keyCode);
    const std::optional<std::uint16_t> state = modifierStateFor(modifierCode);
    if (keysym == 0 || !state) return false;

    Grab grab{modifierCode, keyCode, rootFor(ownerWindow), {}, *state, {}, 0};

    // The keyboard map and the modifier map are read afresh for every claim,
    // so a keyboard layout changed since the last claim is seen.
    const auto mapCookie = xcb_get_modifier_mapping(qtConnection_);
    std::vector<xcb_keycode_t> numLockKeys;
    std::vector<xcb_keycode_t> scrollLockKeys;
    {
        const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols{
            xcb_key_symbols_alloc(qtConnection_), xcb_key_symbols_free};
        if (!symbols) return false;
        grab.keycodes = keycodesOf(symbols.get(), keysym);
        numLockKeys = keycodesOf(symbols.get(), keysymNumLock);
        scrollLockKeys = keycodesOf(symbols.get(), keysymScrollLock);
    }
    const XcbReply<xcb_get_modifier_mapping_reply_t> map{
        xcb_get_modifier_mapping_reply(qtConnection_, mapCookie, nullptr)};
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

    bool granted = false;
    call([&] {
        // X lets a client grab its own grab again, silently replacing it; so
        // a key this program holds under another claim counts as refused.
        for (const Grab& held : grabs_) {
            if (held.root != grab.root || held.state != grab.state) continue;
            for (const xcb_keycode_t keycode : grab.keycodes)
                if (std::find(held.keycodes.begin(), held.keycodes.end(), keycode) != held.keycodes.end()) return;
        }
        granted = this->grab(grab);
        if (granted) grabs_.push_back(grab);
    });
    return granted;
}

void X11HotKeys::release(int modifierCode, int keyCode)
{
    call([&] {
        const auto held = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
            return grab.modifierCode == modifierCode && grab.keyCode == keyCode;
        });
        if (held == grabs_.end()) return;
        ungrab(*held);
        grabs_.erase(held);
    });
}

const std::string& X11HotKeys::deviceName(int device)
{
    const auto known = deviceNames_.find(device);
    if (known != deviceNames_.end()) return known->second;
    std::string name;
    int count = 0;
    if (XIDeviceInfo* info = XIQueryDevice(display_, device, &count)) {
        if (count > 0 && info[0].name) name = info[0].name;
        XIFreeDeviceInfo(info);
    }
    return deviceNames_.emplace(device, std::move(name)).first->second;
}

void X11HotKeys::handle(XEvent& event)
{
    if (event.type == KeyPress) {
        // The core grab caught it: a keyboard added a moment ago that has
        // no grab of its own yet. Nothing can be replayed from there, so the
        // press is the operator's.
        const XKeyEvent& press = event.xkey;
        for (const Grab& grab : grabs_) {
            if (press.root != grab.root ||
                stateWithoutLocks(static_cast<std::uint16_t>(press.state), grab.locks) != grab.state)
                continue;
            if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press.keycode) == grab.keycodes.end()) continue;
            QMetaObject::invokeMethod(
                this, [this] { noteUserTime(); }, Qt::QueuedConnection);
            hotkeys::pressed(grab.modifierCode, grab.keyCode);
            break;
        }
        return;
    }
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xiOpcode_ || !XGetEventData(display_, &cookie)) return;
    switch (cookie.evtype) {
    case XI_KeyPress: pressed(*static_cast<const XIDeviceEvent*>(cookie.data)); break;
    case XI_RawKeyPress: {
        // A press of a grabbed key is noted when its grabbed event is judged,
        // with its repeat flag; its raw event may come before or after that.
        const auto& raw = *static_cast<const XIRawEvent*>(cookie.data);
        const bool grabbed = std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
            return std::find(grab.keycodes.begin(), grab.keycodes.end(), raw.detail) != grab.keycodes.end();
        });
        if (!grabbed) history_.note(raw.sourceid, static_cast<std::uint32_t>(raw.time), false);
        break;
    }
    case XI_HierarchyChanged: hierarchyChanged(static_cast<const XIHierarchyEvent*>(cookie.data)->flags); break;
    default: break;
    }
    XFreeEventData(display_, &cookie);
}

void X11HotKeys::pressed(const XIDeviceEvent& press)
{
    const bool repeat = (press.flags & XIKeyRepeat) != 0;
    const auto time = static_cast<std::uint32_t>(press.time);
    const Grab* claimed = nullptr;
    for (const Grab& grab : grabs_) {
        if (press.root != grab.root ||
            stateWithoutLocks(static_cast<std::uint16_t>(press.mods.effective), grab.locks) != grab.state)
            continue;
        if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press.detail) != grab.keycodes.end()) {
            claimed = &grab;
            break;
        }
    }
    const bool typed = claimed && isTypedData(press.sourceid, deviceName(press.sourceid), time, repeat, history_);
    history_.note(press.sourceid, time, repeat);

    // Posted before the keyboard moves on, so the feedback of a press is on
    // its way before any later key reaches anyone.
    if (claimed && !typed) {
        QMetaObject::invokeMethod(
            this, [this] { noteUserTime(); }, Qt::QueuedConnection);
        hotkeys::pressed(claimed->modifierCode, claimed->keyCode);
    }
    // The keyboard waits for this answer. Typed data is replayed as if no
    // grab were there, so it reaches the focused window in its place among
    // the keys around it; the operator's press is kept, and so is whatever
    // else arrives while the grab it started lasts (the key's repeats).
    XIAllowEvents(display_, press.deviceid, typed ? XIReplayDevice : XIAsyncDevice, CurrentTime);
    XFlush(display_);
}

// The backend of the running application, made at its first use; none
// without an X11 connection (the offscreen platform, say) or without X Input
// 2.2 on the server.
X11HotKeys* currentBackend()
{
    if (backend) return backend;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !x11->display()) return nullptr;
    Display* display = XOpenDisplay(DisplayString(x11->display()));
    if (!display) return nullptr;
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        XCloseDisplay(display);
        return nullptr;
    }
    backend = new X11HotKeys(x11->connection(), display, application);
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
