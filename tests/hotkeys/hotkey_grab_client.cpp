// Another X client for the hot key tests: it grabs keys on the root window
// the way a second program claiming global keys would. Commands on stdin, one
// per line, each answered by one line on stdout:
//   grab KEYSYM LOCKS    -> "granted" or "refused"
//   ungrab KEYSYM LOCKS  -> "done"
// KEYSYM is hexadecimal (0x20 for space); LOCKS is "none", "caps", "num" or
// "all" (every combination of Caps Lock, Num Lock and Scroll Lock, granted
// only when every one of them is).

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr xcb_keysym_t numLockKeysym = 0xff7f;
constexpr xcb_keysym_t scrollLockKeysym = 0xff14;

xcb_connection_t* connection = nullptr;
xcb_window_t root = 0;

std::vector<xcb_keycode_t> keycodes(xcb_keysym_t keysym)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    std::vector<xcb_keycode_t> result;
    xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym);
    for (xcb_keycode_t* k = list; k && *k != XCB_NO_SYMBOL; ++k) result.push_back(*k);
    std::free(list);
    xcb_key_symbols_free(symbols);
    return result;
}

// The modifier bit of the first row of the modifier map that holds a key
// carrying keysym; 0 when the key is no modifier.
std::uint16_t modifierBit(xcb_keysym_t keysym)
{
    const std::vector<xcb_keycode_t> wanted = keycodes(keysym);
    xcb_get_modifier_mapping_reply_t* map =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!map) return 0;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(map);
    std::uint16_t bit = 0;
    for (int i = 0; i < 8 * map->keycodes_per_modifier && bit == 0; ++i)
        for (xcb_keycode_t k : wanted)
            if (keys[i] != 0 && keys[i] == k) bit = static_cast<std::uint16_t>(1u << (i / map->keycodes_per_modifier));
    std::free(map);
    return bit;
}

std::vector<std::uint16_t> lockStates(const std::string& locks)
{
    const std::uint16_t caps = XCB_MOD_MASK_LOCK;
    const std::uint16_t num = modifierBit(numLockKeysym);
    if (locks == "none") return {0};
    if (locks == "caps") return {caps};
    if (locks == "num") return {num};
    const std::uint16_t scroll = modifierBit(scrollLockKeysym);
    std::vector<std::uint16_t> states;
    for (int mask = 0; mask < 8; ++mask) {
        const auto state =
            static_cast<std::uint16_t>(((mask & 1) ? caps : 0) | ((mask & 2) ? num : 0) | ((mask & 4) ? scroll : 0));
        bool seen = false;
        for (std::uint16_t s : states) seen = seen || s == state;
        if (!seen) states.push_back(state);
    }
    return states;
}

}  // namespace

int main()
{
    int screen = 0;
    connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    root = it.data->root;

    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        char command[32] = {};
        char locks[32] = {};
        unsigned keysym = 0;
        if (std::sscanf(line, "%31s %x %31s", command, &keysym, locks) != 3) {
            std::printf("bad command\n");
            std::fflush(stdout);
            continue;
        }
        const bool grab = std::strcmp(command, "grab") == 0;
        bool granted = true;
        for (xcb_keycode_t keycode : keycodes(keysym)) {
            for (std::uint16_t state : lockStates(locks)) {
                if (grab) {
                    xcb_generic_error_t* error =
                        xcb_request_check(connection, xcb_grab_key_checked(connection, 0, root, state, keycode,
                                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                    if (error) granted = false;
                    std::free(error);
                } else {
                    xcb_ungrab_key(connection, keycode, root, state);
                }
            }
        }
        // A round trip, so that the ungrabs are done before the answer.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::printf("%s\n", grab ? (granted ? "granted" : "refused") : "done");
        std::fflush(stdout);
    }
    xcb_disconnect(connection);
    return 0;
}
