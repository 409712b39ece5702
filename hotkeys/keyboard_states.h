#pragma once

#include "hotkeys/burst.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

struct xkb_keymap;
struct xkb_state;

// The XKB state of each master keyboard of an X server, followed from the
// raw key events of its keyboards, so that any key press, whatever program
// it goes to, can be read as what it types there: the layout and the
// modifiers of that keyboard (Shift held, Caps Lock on, AltGr) as the server
// applies them. The modifiers of a master are those of all its keyboards
// together, as X has them. No X connection here: the backend hands in each
// master's keymap and state as the server has them when first needed.
class KeyboardStates {
public:
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const;
    };
    struct StateDeleter {
        void operator()(xkb_state* state) const;
    };
    using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;
    using State = std::unique_ptr<xkb_state, StateDeleter>;

    // A master keyboard's keymap and its state now; a null state when the
    // server cannot say (its keys then read as typing nothing).
    using Open = std::function<State(int master)>;

    explicit KeyboardStates(Open open);

    // Reads the state of master from the server now, before its next key:
    // a state first read at a key would already hold that key.
    void read(int master);

    // A raw press of keycode on the keyboard `source`, attached to `master`:
    // the press as the burst rule takes it, read under the state before the
    // press; then the state follows the press.
    KeyPress press(int master, int source, std::uint32_t timeMs, int keycode);

    // A raw release: the state follows it.
    void release(int master, int keycode);

    // The keymaps have changed: each master's state is read anew from the
    // server at its next key.
    void forget();

private:
    xkb_state* stateOf(int master);

    Open open_;
    std::map<int, State> states_;  // by master; null when the server could not say
};
