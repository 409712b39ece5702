// The keyboard facts of the hot key backends: keysyms and portal triggers of
// the facility's key codes, X modifier states, the lock keys' states.

#include "hotkeys/keymap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace {

TEST(HotKeyKeymap, KeysymsOfVirtualKeyCodes)
{
    const struct {
        int keyCode;
        std::uint32_t keysym;
    } cases[] = {
        {32, 0x0020},    // space
        {8, 0xff08},     // BackSpace
        {9, 0xff09},     // Tab
        {13, 0xff0d},    // Return
        {27, 0xff1b},    // Escape
        {33, 0xff55},    // Prior (page up)
        {34, 0xff56},    // Next (page down)
        {35, 0xff57},    // End
        {36, 0xff50},    // Home
        {37, 0xff51},    // Left
        {38, 0xff52},    // Up
        {39, 0xff53},    // Right
        {40, 0xff54},    // Down
        {45, 0xff63},    // Insert
        {46, 0xffff},    // Delete
        {'0', 0x0030},   // 0
        {'9', 0x0039},   // 9
        {'A', 0x0061},   // a: the unshifted keysym of the key
        {'Z', 0x007a},   // z
        {0x70, 0xffbe},  // F1
        {0x7b, 0xffc9},  // F12
        {0x87, 0xffd5},  // F24
        // Not mapped: 0, numeric keypad 1 (0x61, not the letter a), the
        // Windows key, one past F24, a negative code.
        {0, 0},
        {0x61, 0},
        {0x5b, 0},
        {0x88, 0},
        {-32, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(keysymForKeyCode(c.keyCode), c.keysym) << "key code " << c.keyCode;
}

TEST(HotKeyKeymap, ModifierStates)
{
    const struct {
        int modifierCode;
        std::optional<std::uint16_t> state;
    } cases[] = {
        {0, 0},
        {modifierAlt, xMod1Mask},
        {modifierControl, xControlMask},
        {modifierShift, xShiftMask},
        {modifierLogo, xMod4Mask},
        {modifierAlt | modifierControl | modifierShift | modifierLogo,
         xMod1Mask | xControlMask | xShiftMask | xMod4Mask},
        {16, std::nullopt},
        {modifierShift | 0x4000, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(modifierStateFor(c.modifierCode), c.state) << "code " << c.modifierCode;
}

TEST(HotKeyKeymap, ShortcutTriggersForThePortal)
{
    const struct {
        int modifierCode;
        int keyCode;
        const char* trigger;
    } cases[] = {
        {0, 32, "space"},
        {0, 8, "BackSpace"},
        {0, 9, "Tab"},
        {0, 13, "Return"},
        {0, 27, "Escape"},
        {0, 33, "Prior"},
        {0, 34, "Next"},
        {0, 35, "End"},
        {0, 36, "Home"},
        {0, 37, "Left"},
        {0, 38, "Up"},
        {0, 39, "Right"},
        {0, 40, "Down"},
        {0, 45, "Insert"},
        {0, 46, "Delete"},
        {0, '0', "0"},
        {0, '9', "9"},
        {0, 'A', "a"},
        {0, 'Z', "z"},
        {0, 0x70, "F1"},
        {0, 0x7b, "F12"},
        {0, 0x87, "F24"},
        {modifierControl, 'C', "CTRL+c"},
        {modifierAlt | modifierControl | modifierShift | modifierLogo, 0x74, "CTRL+ALT+SHIFT+LOGO+F5"},
        // Not mapped: unknown keys, an unknown modifier bit.
        {0, 0, ""},
        {0, 0x61, ""},
        {0, 0x88, ""},
        {0, -32, ""},
        {16, 32, ""},
        {-1, 32, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortcutTriggerFor(c.modifierCode, c.keyCode), c.trigger)
            << "modifiers " << c.modifierCode << ", key code " << c.keyCode;
}

TEST(HotKeyKeymap, ModifierBitOfKeysReadsTheRowHoldingTheKey)
{
    // A common layout, four keycodes per modifier: Shift, Lock (Caps 66),
    // Control, Mod1, Mod2 (Num Lock 77), Mod3 empty, Mod4, Mod5.
    const std::vector<std::uint8_t> map = {
        50,  62,  0,   0,    //
        66,  0,   0,   0,    //
        37,  105, 0,   0,    //
        64,  108, 205, 0,    //
        77,  0,   0,   0,    //
        0,   0,   0,   0,    //
        133, 134, 206, 207,  //
        92,  203, 0,   0,    //
    };
    EXPECT_EQ(modifierBitOfKeys(map, 4, {77}), 1 << 4);
    EXPECT_EQ(modifierBitOfKeys(map, 4, {66}), xLockMask);
    EXPECT_EQ(modifierBitOfKeys(map, 4, {200, 207}), xMod4Mask);  // any of the keycodes
    EXPECT_EQ(modifierBitOfKeys(map, 4, {78}), 0);                // Scroll Lock, no modifier
    EXPECT_EQ(modifierBitOfKeys(map, 4, {}), 0);
    EXPECT_EQ(modifierBitOfKeys(map, 4, {0}), 0);  // an empty place is no key
    EXPECT_EQ(modifierBitOfKeys(map, 0, {77}), 0);
    EXPECT_EQ(modifierBitOfKeys({}, 4, {77}), 0);
}

TEST(HotKeyKeymap, LockCombinationsCoverEverySubsetOnce)
{
    using States = std::vector<std::uint16_t>;
    EXPECT_EQ(lockCombinations(xLockMask, 0x10, 0), (States{0, 0x02, 0x10, 0x12}));
    const States all = lockCombinations(xLockMask, 0x10, 0x20);
    EXPECT_EQ(std::set<std::uint16_t>(all.begin(), all.end()),
              (std::set<std::uint16_t>{0, 0x02, 0x10, 0x12, 0x20, 0x22, 0x30, 0x32}));
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(all.front(), 0);
    // Locks that are no modifier, or share one, add nothing twice.
    EXPECT_EQ(lockCombinations(xLockMask, 0, 0), (States{0, 0x02}));
    EXPECT_EQ(lockCombinations(0, 0, 0), (States{0}));
    EXPECT_EQ(lockCombinations(xLockMask, 0x10, 0x10), (States{0, 0x02, 0x10, 0x12}));
}

TEST(HotKeyKeymap, StateWithoutLocksKeepsOnlyTheOtherModifiers)
{
    const std::uint16_t locks = xLockMask | 0x10;
    EXPECT_EQ(stateWithoutLocks(0, locks), 0);
    EXPECT_EQ(stateWithoutLocks(xLockMask | 0x10, locks), 0);
    EXPECT_EQ(stateWithoutLocks(xShiftMask | xLockMask, locks), xShiftMask);
    EXPECT_EQ(stateWithoutLocks(xControlMask | 0x10, locks), xControlMask);
    // Pointer buttons (bits 8-12) are no modifiers of a key.
    EXPECT_EQ(stateWithoutLocks(0x0100 | xMod1Mask, locks), xMod1Mask);
    // A Scroll Lock on Mod3 counts when it is not among the locks.
    EXPECT_EQ(stateWithoutLocks(0x20, locks), 0x20);
}

}  // namespace
