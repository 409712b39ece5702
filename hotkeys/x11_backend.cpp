// Hot keys on X11. Each claimed key is grabbed on the root window for every
// master keyboard with a synchronous XI2 passive grab: the keyboard stops at
// each press of the key until the program answers. The thread of the
// backend's own X connection (x11_connection.h) answers at once: a press
// that is data typed by a device (a scanner's space) is replayed to the
// window that has the focus, in order with the keys around it; the
// operator's press is kept and reported, and the facility raises it on the
// user-interface thread. This file keeps the grabs and the judging of
// presses; which presses are typed data is the shared rule of typing.h.
// While scans are watched, the same thread puts every key press together
// into scans (x11_scans.h).

#include "hotkeys/backends.h"
#include "hotkeys/keymap.h"
#include "hotkeys/log.h"
#include "hotkeys/typing.h"
#include "hotkeys/x11_connection.h"
#include "hotkeys/x11_errors.h"
#include "hotkeys/x11_scans.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hotkeys {

namespace {

// X11/keysymdef.h
constexpr KeySym keysymNumLock = 0xff7f;
constexpr KeySym keysymScrollLock = 0xff14;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The keyboard map and the modifier map of the server, as read at one time.
class KeyboardMap {
public:
    explicit KeyboardMap(Display* display)
    {
        XDisplayKeycodes(display, &minKeycode_, &maxKeycode_);
        const int count = maxKeycode_ - minKeycode_ + 1;
        if (KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(minKeycode_), count, &perKeycode_)) {
            syms_.assign(syms, syms + count * perKeycode_);
            XFree(syms);
        }
        if (XModifierKeymap* map = XGetModifierMapping(display)) {
            perModifier_ = map->max_keypermod;
            modifierMap_.assign(map->modifiermap, map->modifiermap + 8 * map->max_keypermod);
            XFreeModifiermap(map);
        }
    }

    // Every keycode that carries keysym, in any column.
    std::vector<std::uint8_t> keycodesOf(KeySym keysym) const
    {
        std::vector<std::uint8_t> keycodes;
        for (int keycode = minKeycode_; keycode <= maxKeycode_; ++keycode)
            for (int column = 0; column < perKeycode_; ++column)
                if (syms_[static_cast<std::size_t>((keycode - minKeycode_) * perKeycode_ + column)] == keysym) {
                    keycodes.push_back(static_cast<std::uint8_t>(keycode));
                    break;
                }
        return keycodes;
    }

    std::uint16_t modifierBitOf(KeySym keysym) const
    {
        return modifierBitOfKeys(modifierMap_, perModifier_, keycodesOf(keysym));
    }

private:
    int minKeycode_ = 0;
    int maxKeycode_ = -1;
    int perKeycode_ = 0;
    std::vector<KeySym> syms_;
    int perModifier_ = 0;
    std::vector<std::uint8_t> modifierMap_;
};

// One claim as X sees it: the keycodes of the key, each grabbed with the
// wanted modifiers plus every combination of the lock keys.
struct Grab {
    int modifierCode;
    int keyCode;
    Window root;
    std::uint16_t state;
    std::vector<std::uint8_t> keycodes;
    // The wanted state with each combination of the locks: every state
    // grabbed, and ungrabbed, for each keycode.
    std::vector<std::uint16_t> states;
    std::uint16_t locks = 0;  // all lock bits, ignored when a press is matched

    // The keycodes and states under the keyboard map; false when the key
    // is not on the keyboard or a wanted modifier is a lock.
    bool follow(const KeyboardMap& map)
    {
        keycodes = map.keycodesOf(keysymForKeyCode(keyCode));
        const std::uint16_t numLock = map.modifierBitOf(keysymNumLock);
        const std::uint16_t scrollLock = map.modifierBitOf(keysymScrollLock);
        states.clear();
        for (const std::uint16_t lockState : lockCombinations(xLockMask, numLock, scrollLock))
            states.push_back(static_cast<std::uint16_t>(state | lockState));
        locks = static_cast<std::uint16_t>(xLockMask | numLock | scrollLock);
        return !keycodes.empty() && (locks & state) == 0;
    }

    // The states as an XI2 grab takes them.
    std::vector<XIGrabModifiers> xiModifiers() const
    {
        std::vector<XIGrabModifiers> modifiers;
        for (const std::uint16_t grabbed : states) modifiers.push_back({grabbed, 0});
        return modifiers;
    }

    bool matches(Window pressRoot, std::uint16_t pressState, int keycode) const
    {
        return pressRoot == root && stateWithoutLocks(pressState, locks) == state &&
               std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end();
    }
};

class X11Backend : public Backend {
public:
    // Takes display over, a connection of the backend's own.
    X11Backend(xcb_connection_t* qtConnection, Display* display);

    QString name() const override { return QStringLiteral("x11"); }
    Answer claim(QWindow* owner, int modifierCode, int keyCode) override;
    void release(int modifierCode, int keyCode) override;
    bool seesKeys() const override { return scans_.seesKeys(); }
    void watchScans(bool watch) override;

private:
    xcb_window_t rootFor(QWindow* owner) const;
    void noteUserTime();

    // The grab thread only from here on.
    bool grab(const Grab& grab);
    bool grabOn(int master, const Grab& grab);
    void ungrab(const Grab& grab);
    std::vector<int> masterKeyboards();
    void hierarchyChanged(int flags);
    void mappingChanged();
    void handle(XEvent& event);
    void judge(const XIDeviceEvent& press);
    const Grab* match(Window root, std::uint16_t state, int keycode) const;
    void report(const Grab& grab);
    const std::string& deviceName(int device);

    xcb_connection_t* qtConnection_;
    xcb_atom_t pressTimeAtom_ = XCB_ATOM_NONE;
    Display* display_;
    // Outlives the connection, so it sees the errors of its closing.
    X11ErrorTrap errors_;
    int xiOpcode_ = 0;
    int xkbEvent_ = -1;  // the first event number of XKB, -1 without it

    // The grab thread's state.
    std::vector<Grab> grabs_;
    std::vector<int> masters_;  // every master keyboard's id
    TypingHistory history_;
    std::map<int, std::string> deviceNames_;
    X11Scans scans_;

    // Last: while the application goes down, its thread ends before the
    // state it works on goes, and its display closes, taking the grabs along.
    X11Connection connection_;
};

X11Backend::X11Backend(xcb_connection_t* qtConnection, Display* display)
    : qtConnection_(qtConnection),
      display_(display),
      errors_(display),
      scans_(display, [this](std::u32string text) { emit scanned(QString::fromStdU32String(text)); }),
      connection_(display)
{
    int event = 0;
    int error = 0;
    XQueryExtension(display_, "XInputExtension", &xiOpcode_, &event, &error);
    constexpr char pressTimeName[] = "_HOT_KEY_PRESS_TIME";
    const XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        qtConnection_, xcb_intern_atom(qtConnection_, 0, sizeof pressTimeName - 1, pressTimeName), nullptr)};
    if (atom) pressTimeAtom_ = atom->atom;

    // Every key press of every keyboard, raw (before any grab and before
    // the focus is looked at), tells the typed-data rule when each device
    // last pressed a key, and every press and release makes the scans; the
    // hierarchy events tell of keyboards added (to be grabbed too) and of
    // device names that may have changed.
    unsigned char rawBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(rawBits, XI_RawKeyPress);
    XISetMask(rawBits, XI_RawKeyRelease);
    unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(hierarchyBits, XI_HierarchyChanged);
    XIEventMask masks[] = {{XIAllMasterDevices, sizeof rawBits, rawBits},
                           {XIAllDevices, sizeof hierarchyBits, hierarchyBits}};
    XISelectEvents(display_, DefaultRootWindow(display_), masks, 2);
    masters_ = masterKeyboards();
    // A change of the keyboard map reaches a client that knows XKB (as
    // Xlib does) as an XKB event it has asked for; others get MappingNotify.
    int xkbOpcode = 0;
    int xkbError = 0;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(display_, &xkbOpcode, &xkbEvent_, &xkbError, &xkbMajor, &xkbMinor)) {
        constexpr unsigned long mapParts = XkbKeySymsMask | XkbModifierMapMask;
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbMapNotify, mapParts, mapParts);
        XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbNKN_KeycodesMask, XkbNKN_KeycodesMask);
    } else {
        xkbEvent_ = -1;
    }
    XSync(display_, False);
    connection_.start([this](XEvent& event) { handle(event); }, [this] { return scans_.idle(); });
}

xcb_window_t X11Backend::rootFor(QWindow* owner) const
{
    // The owner's own screen when it has a window already; otherwise the
    // first screen, which is the only one on nearly every display.
    if (owner && owner->handle()) {
        const auto window = static_cast<xcb_window_t>(owner->winId());
        const XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(qtConnection_, xcb_query_tree(qtConnection_, window), nullptr)};
        if (tree) return tree->root;
    }
    return xcb_setup_roots_iterator(xcb_get_setup(qtConnection_)).data->root;
}

void X11Backend::noteUserTime()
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

bool X11Backend::grab(const Grab& grab)
{
    // A core grab of every combination first: another program holding the
    // key through the core protocol refuses it (X keeps core and XI2 grabs
    // apart), and while this program holds it, no core grab of another
    // program can take the key either. Each request is checked by itself.
    errors_.forgetErrors();
    std::vector<unsigned long> serials;
    for (const std::uint8_t keycode : grab.keycodes)
        for (const std::uint16_t state : grab.states) {
            serials.push_back(NextRequest(display_));
            XGrabKey(display_, keycode, state, grab.root, False, GrabModeAsync, GrabModeAsync);
        }
    XSync(display_, False);
    bool granted = !errors_.failed(serials);

    // The grab that decides, synchronous for the keyboard, on every master
    // keyboard; one added later gets it when it comes (hierarchyChanged).
    // Made after the core grab, so it comes first among the root window's
    // grabs. (Grabbed for all master devices at once, X replays nothing.)
    for (const int master : masters_) granted = granted && grabOn(master, grab);
    // Nothing of a refused claim stays behind; ungrabbing what another
    // client holds takes nothing from it.
    if (!granted) ungrab(grab);
    return granted;
}

bool X11Backend::grabOn(int master, const Grab& grab)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    XIEventMask mask{master, sizeof bits, bits};
    std::vector<XIGrabModifiers> modifiers = grab.xiModifiers();
    bool granted = true;
    for (const std::uint8_t keycode : grab.keycodes) {
        // The answer counts the combinations another client holds; an error
        // (a keyboard gone meanwhile) is no grant either.
        const unsigned long serial = NextRequest(display_);
        if (XIGrabKeycode(display_, master, keycode, grab.root, GrabModeSync, GrabModeAsync, False, &mask,
                          static_cast<int>(modifiers.size()), modifiers.data()) != 0 ||
            errors_.failed({serial}))
            granted = false;
    }
    return granted;
}

std::vector<int> X11Backend::masterKeyboards()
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

void X11Backend::hierarchyChanged(int flags)
{
    // A device id freed by an unplugged device may come back with another
    // name.
    deviceNames_.clear();
    if ((flags & (XIMasterAdded | XIMasterRemoved)) == 0) return;
    const std::vector<int> masters = masterKeyboards();
    for (const int master : masters) {
        if (std::find(masters_.begin(), masters_.end(), master) != masters_.end()) continue;
        for (const Grab& grab : grabs_) grabOn(master, grab);
        scans_.masterAdded(master);
    }
    masters_ = masters;
    XSync(display_, False);
}

void X11Backend::mappingChanged()
{
    // The keys may sit on other keycodes now, and the locks on other
    // modifier bits: every grab is made again under the new maps. A key
    // that cannot be grabbed any more is reported refused.
    scans_.keymapChanged();
    const KeyboardMap map(display_);
    std::vector<Grab> kept;
    for (Grab grab : grabs_) {
        ungrab(grab);
        if (grab.follow(map) && this->grab(grab)) {
            kept.push_back(grab);
            continue;
        }
        qCInfo(hotkeysLog, "x11: the keyboard map changed and %s cannot be grabbed again",
               shortcutTriggerFor(grab.modifierCode, grab.keyCode).c_str());
        emit refused(grab.modifierCode, grab.keyCode);
    }
    grabs_ = std::move(kept);
}

void X11Backend::ungrab(const Grab& grab)
{
    std::vector<XIGrabModifiers> modifiers = grab.xiModifiers();
    for (const std::uint8_t keycode : grab.keycodes) {
        for (const std::uint16_t state : grab.states) XUngrabKey(display_, keycode, state, grab.root);
        for (const int master : masters_)
            XIUngrabKeycode(display_, master, keycode, grab.root, static_cast<int>(modifiers.size()), modifiers.data());
    }
    XSync(display_, False);
    // What was not grabbed cannot be let go of: no error of it matters.
    errors_.forgetErrors();
}

Answer X11Backend::claim(QWindow* owner, int modifierCode, int keyCode)
{
    const std::optional<std::uint16_t> state = modifierStateFor(modifierCode);
    if (keysymForKeyCode(keyCode) == 0 || !state) return Answer::refused;

    Grab grab{modifierCode, keyCode, rootFor(owner), *state, {}, {}, 0};
    bool granted = false;
    connection_.call([&] {
        // The keyboard map and the modifier map are read afresh for every
        // claim, so a keyboard layout changed since the last claim is seen.
        if (!grab.follow(KeyboardMap(display_))) return;
        // X lets a client grab its own grab again, silently replacing it; so
        // a key this program holds under another claim counts as refused.
        for (const std::uint8_t keycode : grab.keycodes)
            if (match(grab.root, grab.state, keycode)) return;
        granted = this->grab(grab);
        if (granted) grabs_.push_back(grab);
    });
    return granted ? Answer::granted : Answer::refused;
}

void X11Backend::release(int modifierCode, int keyCode)
{
    connection_.call([&] {
        const auto held = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
            return grab.modifierCode == modifierCode && grab.keyCode == keyCode;
        });
        if (held == grabs_.end()) return;
        ungrab(*held);
        grabs_.erase(held);
    });
}

void X11Backend::watchScans(bool watch)
{
    connection_.call([&] { scans_.watch(watch, masters_); });
}

const std::string& X11Backend::deviceName(int device)
{
    const auto known = deviceNames_.find(device);
    if (known != deviceNames_.end()) return known->second;
    std::string name;
    int count = 0;
    if (XIDeviceInfo* info = XIQueryDevice(display_, device, &count)) {
        if (count > 0 && info[0].name) name = info[0].name;
        XIFreeDeviceInfo(info);
    }
    // A device gone meanwhile has no name.
    errors_.forgetErrors();
    return deviceNames_.emplace(device, std::move(name)).first->second;
}

const Grab* X11Backend::match(Window root, std::uint16_t state, int keycode) const
{
    for (const Grab& grab : grabs_)
        if (grab.matches(root, state, keycode)) return &grab;
    return nullptr;
}

void X11Backend::report(const Grab& grab)
{
    QMetaObject::invokeMethod(
        this, [this] { noteUserTime(); }, Qt::QueuedConnection);
    emit pressed(grab.modifierCode, grab.keyCode);
}

void X11Backend::handle(XEvent& event)
{
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) mappingChanged();
        return;
    }
    if (xkbEvent_ >= 0 && event.type == xkbEvent_) {
        const int kind = reinterpret_cast<const XkbAnyEvent&>(event).xkb_type;
        if (kind == XkbMapNotify || kind == XkbNewKeyboardNotify) mappingChanged();
        return;
    }
    if (event.type == KeyPress) {
        // The core grab caught it: a keyboard added a moment ago that has
        // no grab of its own yet. Nothing can be replayed from there, so the
        // press is the operator's.
        const XKeyEvent& press = event.xkey;
        if (const Grab* grab =
                match(press.root, static_cast<std::uint16_t>(press.state), static_cast<int>(press.keycode)))
            report(*grab);
        return;
    }
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xiOpcode_ || !XGetEventData(display_, &cookie)) return;
    switch (cookie.evtype) {
    case XI_KeyPress: judge(*static_cast<const XIDeviceEvent*>(cookie.data)); break;
    case XI_RawKeyPress: {
        // A press of a grabbed key is noted when its grabbed event is judged,
        // with its repeat flag; its raw event may come before or after that.
        const auto& raw = *static_cast<const XIRawEvent*>(cookie.data);
        const bool grabbed = std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
            return std::find(grab.keycodes.begin(), grab.keycodes.end(), raw.detail) != grab.keycodes.end();
        });
        if (!grabbed) history_.note(raw.sourceid, static_cast<std::uint32_t>(raw.time), false);
        // Raw events of the master keyboards: deviceid is the master,
        // sourceid the keyboard that pressed the key.
        scans_.rawKey(raw.deviceid, raw.sourceid, raw.time, raw.detail, true);
        break;
    }
    case XI_RawKeyRelease: {
        const auto& raw = *static_cast<const XIRawEvent*>(cookie.data);
        scans_.rawKey(raw.deviceid, raw.sourceid, raw.time, raw.detail, false);
        break;
    }
    case XI_HierarchyChanged: hierarchyChanged(static_cast<const XIHierarchyEvent*>(cookie.data)->flags); break;
    default: break;
    }
    XFreeEventData(display_, &cookie);
}

void X11Backend::judge(const XIDeviceEvent& press)
{
    const bool repeat = (press.flags & XIKeyRepeat) != 0;
    const auto time = static_cast<std::uint32_t>(press.time);
    const Grab* claimed = match(press.root, static_cast<std::uint16_t>(press.mods.effective), press.detail);
    const bool typed = claimed && isTypedData(press.sourceid, deviceName(press.sourceid), time, repeat, history_);
    history_.note(press.sourceid, time, repeat);
    // Its raw press came first and went into its burst as what it types;
    // the operator's press types nothing, and no scanner holds a key.
    if (claimed && (!typed || repeat)) scans_.typedNothing(press.sourceid);

    // Posted before the keyboard moves on, so the feedback of a press is on
    // its way before any later key reaches anyone.
    if (claimed && !typed) report(*claimed);
    // The keyboard waits for this answer. Typed data is replayed as if no
    // grab were there, so it reaches the focused window in its place among
    // the keys around it; the operator's press is kept, and so is whatever
    // else arrives while the grab it started lasts (the key's repeats).
    XIAllowEvents(display_, press.deviceid, typed ? XIReplayDevice : XIAsyncDevice, CurrentTime);
    XFlush(display_);
}

}  // namespace

// None without an X11 connection (the offscreen platform, say) or without X
// Input 2.2 on the server.
std::unique_ptr<Backend> openX11Backend()
{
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
        qCInfo(hotkeysLog, "x11: the X server has no X Input 2.2");
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11Backend>(x11->connection(), display);
}

}  // namespace hotkeys
