// The hot key bookkeeping and keyboard facts, without a display.

#include "hotkeys/keymap.h"
#include "hotkeys/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<int, int>;  // modifier code, key code

// A window system in which other programs hold some keys.
struct FakeSystem {
    std::set<Key> heldElsewhere;
    std::vector<Key> claimed;
    std::vector<QWindow*> owners;  // of every claim asked for
    std::vector<Key> released;

    HotKeySystem calls()
    {
        return {
            [this](QWindow* ownerWindow, int modifierCode, int keyCode) {
                owners.push_back(ownerWindow);
                if (heldElsewhere.count({modifierCode, keyCode})) return false;
                claimed.push_back({modifierCode, keyCode});
                return true;
            },
            [this](int modifierCode, int keyCode) {
                released.push_back({modifierCode, keyCode});
            },
        };
    }
};

TEST(HotKeyRegistry, GrantedClaimsGetNewNonZeroIds)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls());
    const int space = registry.add(0, 32);
    const int backspace = registry.add(0, 8);
    const int shiftSpace = registry.add(modifierShift, 32);
    EXPECT_NE(space, 0);
    EXPECT_NE(backspace, 0);
    EXPECT_NE(shiftSpace, 0);
    EXPECT_NE(space, backspace);
    EXPECT_NE(shiftSpace, space);
    EXPECT_NE(shiftSpace, backspace);
    EXPECT_EQ(system.claimed, (std::vector<Key>{{0, 32}, {0, 8}, {modifierShift, 32}}));
    EXPECT_EQ(registry.find(0, 32), space);
    EXPECT_EQ(registry.find(0, 8), backspace);
    EXPECT_EQ(registry.find(modifierShift, 32), shiftSpace);
}

TEST(HotKeyRegistry, KeyHeldByThisProgramIsRefusedWithoutAskingTheSystem)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls());
    const int space = registry.add(0, 32);
    EXPECT_EQ(registry.add(0, 32), 0);
    EXPECT_EQ(system.claimed.size(), 1u);
    EXPECT_EQ(registry.find(0, 32), space);
}

TEST(HotKeyRegistry, KeyTheSystemRefusesGetsNoId)
{
    FakeSystem system;
    system.heldElsewhere = {{0, 32}};
    HotKeyRegistry registry(system.calls());
    EXPECT_EQ(registry.add(0, 32), 0);
    EXPECT_EQ(registry.find(0, 32), 0);
    const int backspace = registry.add(0, 8);
    EXPECT_NE(backspace, 0);
    // Once the other program lets go, the key can be had.
    system.heldElsewhere.clear();
    const int space = registry.add(0, 32);
    EXPECT_NE(space, 0);
    EXPECT_NE(space, backspace);
}

TEST(HotKeyRegistry, RemoveReleasesTheKeyAndIdsAreNeverReused)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls());
    const int space = registry.add(0, 32);
    const int backspace = registry.add(0, 8);
    registry.remove(space);
    EXPECT_EQ(system.released, (std::vector<Key>{{0, 32}}));
    EXPECT_EQ(registry.find(0, 32), 0);
    EXPECT_EQ(registry.find(0, 8), backspace);

    const int again = registry.add(0, 32);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, space);
    EXPECT_NE(again, backspace);
    EXPECT_EQ(registry.find(0, 32), again);
}

TEST(HotKeyRegistry, RemoveIgnoresUnknownIds)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls());
    const int space = registry.add(0, 32);
    for (const int unknown : {0, -1, space + 1, space + 1000}) registry.remove(unknown);
    EXPECT_TRUE(system.released.empty());
    registry.remove(space);
    registry.remove(space);
    EXPECT_EQ(system.released.size(), 1u);
}

TEST(HotKeyRegistry, ForgetAllReleasesNothingAndKeepsIdsUnique)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls());
    const int space = registry.add(0, 32);
    registry.forgetAll();
    EXPECT_TRUE(system.released.empty());
    EXPECT_EQ(registry.find(0, 32), 0);
    const int again = registry.add(0, 32);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, space);
}

TEST(HotKeyRegistry, OwnerWindowReachesTheSystemWithItsClaim)
{
    FakeSystem system;
    system.heldElsewhere = {{0, 8}};
    HotKeyRegistry registry(system.calls());
    // Never looked into, so any address serves as a window here.
    int first = 0;
    int second = 0;
    auto* firstWindow = reinterpret_cast<QWindow*>(&first);
    auto* secondWindow = reinterpret_cast<QWindow*>(&second);
    registry.add(0, 32, firstWindow);
    registry.add(0, 8, secondWindow);
    registry.add(0, 9);
    EXPECT_EQ(system.owners, (std::vector<QWindow*>{firstWindow, secondWindow, nullptr}));
}

TEST(HotKeyRegistry, DropForgetsOneClaimWithoutReleasingIt)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls());
    const int space = registry.add(0, 32);
    const int backspace = registry.add(0, 8);
    EXPECT_EQ(registry.drop(0, 32), space);
    EXPECT_EQ(registry.drop(0, 32), 0);
    EXPECT_EQ(registry.drop(modifierShift, 8), 0);  // other modifiers: another key
    EXPECT_TRUE(system.released.empty());
    EXPECT_EQ(registry.find(0, 32), 0);
    EXPECT_EQ(registry.find(0, 8), backspace);
    // Its id is gone with it: releasing it asks the system for nothing.
    registry.remove(space);
    EXPECT_TRUE(system.released.empty());
    const int again = registry.add(0, 32);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, space);
    EXPECT_NE(again, backspace);
}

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
