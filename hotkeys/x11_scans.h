#pragma once

// The scans of the X11 backend: while they are watched, every key press of
// every keyboard (X Input 2 raw events, which no grab hides) is read under
// its master keyboard's XKB state (keyboard_states.h) and put together into
// scans (burst.h), on the thread of the backend's own connection. No key
// waits for this. Private to the X11 backend.

#include "hotkeys/burst.h"
#include "hotkeys/keyboard_states.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
struct xkb_context;

namespace hotkeys {

class X11Scans {
public:
    // Reads the keyboards of display (the backend's connection); each scan
    // found goes to found, on the connection's thread.
    X11Scans(Display* display, std::function<void(std::u32string text)> found);
    ~X11Scans();
    X11Scans(const X11Scans&) = delete;
    X11Scans& operator=(const X11Scans&) = delete;

    // Whether scans can be told on this server: it is no XWayland (which
    // shows no program the keys of Wayland windows), and the keyboards' XKB
    // states can be read.
    bool seesKeys() const { return seesKeys_; }

    // Scans are watched from now on, on these master keyboards, whose
    // states are read now; or no longer, and nothing is held.
    void watch(bool watching, const std::vector<int>& masters);

    // A master keyboard added: its state is read now.
    void masterAdded(int master);
    // The keyboard map changed: the states are read anew.
    void keymapChanged();

    // A raw key event of the keyboard `source`, attached to `master`, at
    // the server's time.
    void rawKey(int master, int source, unsigned long time, int keycode, bool down);
    // A claimed key of source, whose raw press was taken in as what it
    // types, has been judged the operator's press or a repeat: it typed
    // nothing.
    void typedNothing(int source);

    // Hands on the scans quiet long enough by now; returns how long until
    // the next one can be (milliseconds), -1 when none is under way.
    int idle();

private:
    struct XkbContextDeleter {
        void operator()(xkb_context* context) const;
    };

    KeyboardStates::State openKeyboard(int master);
    std::uint32_t serverNow() const;
    void handOn(std::vector<Scan> scans);

    Display* display_;
    std::function<void(std::u32string)> found_;
    bool seesKeys_ = false;
    std::unique_ptr<xkb_context, XkbContextDeleter> context_;
    KeyboardStates keyboards_;
    BurstAssembler bursts_;
    bool watching_ = false;
    // The server's time of the latest key event, and when it came: the
    // server's clock now, for the bursts that end by quiet.
    std::uint32_t serverTime_ = 0;
    std::chrono::steady_clock::time_point serverTimeSeen_;
};

}  // namespace hotkeys
