#include "hotkey_xinput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string keysymOf(char c)
{
    switch (c) {
    case ' ': return "space";
    case '\n': return "Return";
    case '\b': return "BackSpace";
    default: break;
    }
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
}

// Waits until display's socket has something to read, at most until end.
bool waitReadable(Display* display, Clock::time_point end)
{
    if (XPending(display)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{ConnectionNumber(display), POLLIN, 0};
    return poll(&ready, 1, static_cast<int>(left)) > 0 && XPending(display);
}

}  // namespace

XInputDriver::XInputDriver()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    int xtestEvent = 0;
    int xtestError = 0;
    int xtestMajor = 0;
    int xtestMinor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode_, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor)) {
        XCloseDisplay(display);
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    display_ = display;
}

XInputDriver::~XInputDriver()
{
    if (display_) XCloseDisplay(display_);
}

int XInputDriver::deviceId(const std::string& name)
{
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    int id = 0;
    for (int i = 0; i < count && id == 0; ++i)
        if (devices[i].name && name == devices[i].name) id = devices[i].deviceid;
    XIFreeDeviceInfo(devices);
    return id;
}

bool XInputDriver::addMaster(const std::string& name)
{
    if (deviceId(name + " keyboard") != 0) return true;
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = const_cast<char*>(name.c_str());
    add.send_core = True;
    add.enable = True;
    XIAnyHierarchyChangeInfo change{};
    change.add = add;
    if (XIChangeHierarchy(display_, &change, 1) != Success) return false;
    XSync(display_, False);
    return xtestKeyboard(name) != 0;
}

bool XInputDriver::key(int device, const std::string& keysym, bool down)
{
    const KeySym symbol = XStringToKeysym(keysym.c_str());
    const KeyCode keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (keycode == 0) return false;
    XDevice* xdevice = XOpenDevice(display_, static_cast<XID>(device));
    if (!xdevice) return false;
    XTestFakeDeviceKeyEvent(display_, xdevice, keycode, down ? True : False, nullptr, 0, CurrentTime);
    XCloseDevice(display_, xdevice);
    XFlush(display_);
    return true;
}

bool XInputDriver::type(int device, const std::string& text, std::chrono::milliseconds gap)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(gap);
        const char c = text[i];
        const bool shift = std::isupper(static_cast<unsigned char>(c)) != 0;
        const std::string keysym = keysymOf(c);
        if (shift && !key(device, "Shift_L", true)) return false;
        if (!key(device, keysym, true) || !key(device, keysym, false)) return false;
        if (shift && !key(device, "Shift_L", false)) return false;
    }
    return true;
}

bool XInputDriver::focusAll(unsigned long window)
{
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllMasterDevices, &count);
    bool focused = true;
    for (int i = 0; i < count; ++i)
        if (devices[i].use == XIMasterKeyboard)
            focused = XISetFocus(display_, devices[i].deviceid, window, CurrentTime) == Success && focused;
    XIFreeDeviceInfo(devices);
    XSync(display_, False);
    return focused;
}

void XInputDriver::readRawEvents()
{
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_) continue;
        if (cookie.evtype == XI_RawKeyPress) ++rawPresses_;
        if (cookie.evtype != XI_RawKeyRelease || !XGetEventData(display_, &cookie)) continue;
        const int source = static_cast<const XIRawEvent*>(cookie.data)->sourceid;
        XFreeEventData(display_, &cookie);
        auto counted = std::find_if(releases_.begin(), releases_.end(), [&](const auto& s) { return s.first == source; });
        if (counted == releases_.end()) counted = releases_.insert(releases_.end(), {source, 0});
        ++counted->second;
    }
}

int XInputDriver::rawPresses()
{
    XSync(display_, False);
    readRawEvents();
    return rawPresses_;
}

bool XInputDriver::awaitRelease(int source, std::chrono::milliseconds timeout)
{
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        readRawEvents();
        for (auto& [device, count] : releases_)
            if (device == source && count > 0) {
                --count;
                return true;
            }
        if (!waitReadable(display_, end)) return false;
    }
}

KeyPressCounter::KeyPressCounter(const std::string& keysym)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    const KeySym symbol = XStringToKeysym(keysym.c_str());
    keycode_ = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (keycode_ == 0 || !XQueryExtension(display, "XInputExtension", &opcode_, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return;
    }
    // Chosen on the slave keyboards only: X Input 2 raw events leave a held
    // key's repeats out, and the events of a master keyboard go to the
    // client that grabs the key alone. Nothing of this selection takes an
    // event away from another client.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    std::vector<XIEventMask> masks;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i)
        if (devices[i].use == XISlaveKeyboard) masks.push_back({devices[i].deviceid, sizeof bits, bits});
    XIFreeDeviceInfo(devices);
    if (masks.empty() ||
        XISelectEvents(display, DefaultRootWindow(display), masks.data(), static_cast<int>(masks.size())) != Success) {
        XCloseDisplay(display);
        return;
    }
    XSync(display, False);
    display_ = display;
}

KeyPressCounter::~KeyPressCounter()
{
    if (display_) XCloseDisplay(display_);
}

void KeyPressCounter::read()
{
    XSync(display_, False);
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ || !XGetEventData(display_, &cookie)) continue;
        if (cookie.evtype == XI_KeyPress) {
            const auto& press = *static_cast<const XIDeviceEvent*>(cookie.data);
            if (press.detail == keycode_) {
                ++presses_;
                if (press.flags & XIKeyRepeat) ++repeats_;
            }
        }
        XFreeEventData(display_, &cookie);
    }
}

int KeyPressCounter::presses()
{
    read();
    return presses_;
}

int KeyPressCounter::repeats()
{
    read();
    return repeats_;
}

RecordingWindow::RecordingWindow()
{
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(display_, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(display_, window);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (waitReadable(display_, end)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify) {
            window_ = window;
            break;
        }
    }
}

RecordingWindow::~RecordingWindow()
{
    if (display_) XCloseDisplay(display_);
}

void RecordingWindow::readEvents()
{
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress) continue;
        char buffer[8] = {};
        KeySym symbol = NoSymbol;
        const int length = XLookupString(&event.xkey, buffer, sizeof buffer, &symbol, nullptr);
        if (symbol == XK_Return) {
            received_ += '\n';
        } else if (symbol == XK_BackSpace) {
            received_ += '\b';
        } else if (length > 0) {
            received_.append(buffer, static_cast<std::size_t>(length));
        } else {
            continue;
        }
        lastArrival_ = Clock::now();
    }
}

std::string RecordingWindow::waitFor(const std::string& expected, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    for (;;) {
        readEvents();
        if (received_.size() >= expected.size() &&
            received_.compare(received_.size() - expected.size(), expected.size(), expected) == 0)
            break;
        if (!waitReadable(display_, end)) break;
    }
    readEvents();
    return received_;
}
