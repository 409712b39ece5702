// Key presses read as what they type under each master keyboard's XKB
// state, without a display: the keymaps are compiled from the layouts'
// names, as the X server compiles them.

#include "hotkeys/keyboard_states.h"

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// X keycodes of the evdev keymaps (the Linux key codes plus 8).
constexpr int keyA = 38;
constexpr int keyQ = 24;
constexpr int keyY = 29;
constexpr int keyC = 54;
constexpr int key1 = 10;
constexpr int keySpace = 65;
constexpr int keyReturn = 36;
constexpr int keyKeypadEnter = 104;
constexpr int keyTab = 23;
constexpr int keyBackspace = 22;
constexpr int keyLeftShift = 50;
constexpr int keyCapsLock = 66;
constexpr int keyLeftControl = 37;
constexpr int keyRightAlt = 108;  // AltGr in the layouts that have one

constexpr int core = 3;
constexpr int second = 9;

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};

// One key event: down or up, of a keycode on a keyboard of a master.
struct Key {
    bool down;
    int keycode;
    int master = core;
    int source = 11;
};
Key down(int keycode, int master = core, int source = 11) { return {true, keycode, master, source}; }
Key up(int keycode, int master = core, int source = 11) { return {false, keycode, master, source}; }

// What a press reads as: a role letter (c character, e end, m modifier,
// o other) and the character, if any.
std::string reading(const KeyPress& key)
{
    static const char roles[] = {'c', 'e', 'm', 'o'};
    std::string read(1, roles[static_cast<int>(key.role)]);
    if (key.role == KeyRole::character) read += key.character < 0x80 ? static_cast<char>(key.character) : '?';
    return read;
}

struct Row {
    const char* name;
    std::vector<Key> keys;
    std::vector<std::string> presses;  // what each down reads as, in order
};

class KeyboardStatesTest : public ::testing::Test {
protected:
    // Masters with their layouts; one left out reads as unknown to the
    // server.
    KeyboardStates states(std::map<int, std::string> layouts)
    {
        return KeyboardStates([this, layouts](int master) {
            ++opened[master];
            const auto layout = layouts.find(master);
            if (layout == layouts.end()) return KeyboardStates::State();
            const xkb_rule_names names{"evdev", "pc105", layout->second.c_str(), "", ""};
            const KeyboardStates::Keymap keymap(
                xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
            EXPECT_TRUE(keymap) << layout->second;
            return KeyboardStates::State(keymap ? xkb_state_new(keymap.get()) : nullptr);
        });
    }

    static std::vector<std::string> run(KeyboardStates& states, const std::vector<Key>& keys)
    {
        std::vector<std::string> read;
        std::uint32_t time = 1000;
        for (const Key& key : keys) {
            if (key.down) {
                const KeyPress press = states.press(key.master, key.source, time, key.keycode);
                EXPECT_EQ(press.keyboard, key.source);
                EXPECT_EQ(press.timeMs, time);
                read.push_back(reading(press));
            } else {
                states.release(key.master, key.keycode);
            }
            time += 3;
        }
        return read;
    }

    std::map<int, int> opened;

private:
    std::unique_ptr<xkb_context, ContextDeleter> context_{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
};

TEST_F(KeyboardStatesTest, PressesReadUnderTheirMastersState)
{
    const Row rows[] = {
        {"a letter", {down(keyA), up(keyA)}, {"ca"}},
        {"Shift held by a scanner",
         {down(keyLeftShift), down(keyA), up(keyA), down(key1), up(key1), up(keyLeftShift), down(keyA)},
         {"m", "cA", "c!", "ca"}},
        {"Caps Lock on, then off",
         {down(keyCapsLock), up(keyCapsLock), down(keyA), up(keyA), down(keyCapsLock), up(keyCapsLock), down(keyA)},
         {"m", "cA", "m", "ca"}},
        {"Shift on one keyboard of a master, a letter on another",
         {down(keyLeftShift, core, 11), down(keyA, core, 12)},
         {"m", "cA"}},
        {"Shift on another master changes nothing here",
         {down(keyLeftShift, second, 21), down(keyA, core, 11)},
         {"m", "ca"}},
        {"the suffixes",
         {down(keyReturn), down(keyKeypadEnter), down(keyTab), down(keyLeftShift), down(keyTab)},
         {"e", "e", "e", "m", "e"}},
        {"space and Backspace", {down(keySpace), down(keyBackspace)}, {"c ", "o"}},
        {"Control with a letter types nothing",
         {down(keyLeftControl), down(keyC), up(keyC), up(keyLeftControl), down(keyC)},
         {"m", "o", "cc"}},
    };
    for (const Row& row : rows) {
        KeyboardStates keyboards = states({{core, "us"}, {second, "us"}});
        EXPECT_EQ(run(keyboards, row.keys), row.presses) << row.name;
    }
}

TEST_F(KeyboardStatesTest, EachMasterTypesInItsOwnLayout)
{
    // A German keyboard swaps Y and Z and has @ on AltGr+Q.
    KeyboardStates keyboards = states({{core, "us"}, {second, "de"}});
    EXPECT_EQ(run(keyboards, {down(keyY, core), down(keyY, second), down(keyRightAlt, second), down(keyQ, second),
                              up(keyRightAlt, second), down(keyQ, second)}),
              (std::vector<std::string>{"cy", "cz", "m", "c@", "cq"}));
}

TEST_F(KeyboardStatesTest, StateIsReadOncePerMasterUntilForgotten)
{
    // A master the server cannot say anything of: its keys type nothing.
    KeyboardStates keyboards = states({{core, "us"}});
    EXPECT_EQ(run(keyboards, {down(keyLeftShift), down(keyA, second), down(keyA), down(keyA)}),
              (std::vector<std::string>{"m", "o", "cA", "cA"}));
    EXPECT_EQ(opened, (std::map<int, int>{{core, 1}, {second, 1}}));
    // A new keymap: read again, and the Shift held in the old state is gone
    // with it (the server's state starts without it here).
    keyboards.forget();
    EXPECT_EQ(run(keyboards, {down(keyA)}), (std::vector<std::string>{"ca"}));
    EXPECT_EQ(opened[core], 2);
}

}  // namespace
