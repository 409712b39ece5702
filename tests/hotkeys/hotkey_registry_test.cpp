// The hot key bookkeeping, without a display: ids, refusals, and what
// reaches the window system.

#include "hotkeys/keymap.h"
#include "hotkeys/registry.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<int, int>;  // modifier code, key code

// A window system in which other programs hold some keys.
struct FakeSystem {
    std::set<Key> heldElsewhere;
    std::vector<Key> claimed;
    std::vector<HotKeyClaim> asked;  // every claim asked for, granted or not
    std::vector<Key> released;
    std::vector<HotKeyClaim> releases;

    HotKeySystem calls()
    {
        return {
            [this](const HotKeyClaim& claim) {
                asked.push_back(claim);
                if (heldElsewhere.count({claim.modifierCode, claim.keyCode})) return false;
                claimed.push_back({claim.modifierCode, claim.keyCode});
                return true;
            },
            [this](const HotKeyClaim& claim) {
                released.push_back({claim.modifierCode, claim.keyCode});
                releases.push_back(claim);
            },
        };
    }
};

// Ids run round 1 to a highest id and skip those still held, so a long run
// never gives one id to two keys; without a highest id they only grow.
TEST(HotKeyIds, NextIdSkipsHeldIdsAcrossTheWrap)
{
    constexpr int windowsHighest = 0xBFFF;  // a Windows program's range
    struct Case {
        int previous;
        int highestId;
        std::vector<int> held;
        int next;
    };
    std::vector<int> all(windowsHighest);
    std::iota(all.begin(), all.end(), 1);
    const Case cases[] = {
        {0, windowsHighest, {}, 1},                                    // the first claim of the run
        {5, windowsHighest, {1, 2}, 6},                                // held ids behind do not matter
        {5, windowsHighest, {6, 7}, 8},                                // held ids ahead are skipped
        {windowsHighest, windowsHighest, {}, 1},                       // the range wraps
        {windowsHighest, windowsHighest, {1, 2}, 3},                   // held ids after the wrap
        {windowsHighest - 1, windowsHighest, {windowsHighest, 1}, 2},  // skipped across the wrap
        {3, windowsHighest, all, 0},                                   // every id held: none
        {windowsHighest, windowsHighest, {1, windowsHighest}, 2},      // the last given is held too
        {-4, windowsHighest, {}, 1},                                   // out of the range: from the start
        {3, 3, {1, 2, 3}, 0},                                          // a small range, all held
        {0, 0, {}, 1},                                                 // no bound: from 1
        {windowsHighest, 0, {}, windowsHighest + 1},                   // no bound: no wrap
        {41, 0, {1, 2, 41}, 42},                                       // no bound: held ids are behind
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextHotKeyId(c.previous, c.highestId, c.held), c.next)
            << "after " << c.previous << ", highest " << c.highestId;
    }
}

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

TEST(HotKeyRegistry, OwnerWindowAndIdReachTheSystemWithTheClaimAndItsRelease)
{
    FakeSystem system;
    system.heldElsewhere = {{0, 8}};
    HotKeyRegistry registry(system.calls());
    // Never looked into, so any address serves as a window here.
    int first = 0;
    int second = 0;
    const int space = registry.add(0, 32, &first);
    EXPECT_EQ(registry.add(0, 8, &second), 0);
    const int tab = registry.add(0, 9);
    ASSERT_EQ(system.asked.size(), 3u);
    const struct {
        HotKeyOwner owner;
        int id;
    } asked[] = {{&first, space}, {&second, tab}, {nullptr, tab}};
    // A refused claim uses up no id: the next claim is offered the same.
    for (std::size_t i = 0; i < system.asked.size(); ++i) {
        EXPECT_EQ(system.asked[i].owner, asked[i].owner) << "claim " << i;
        EXPECT_EQ(system.asked[i].id, asked[i].id) << "claim " << i;
    }
    // A system that numbers its claims itself releases by id and owner.
    registry.remove(space);
    ASSERT_EQ(system.releases.size(), 1u);
    EXPECT_EQ(system.releases[0].id, space);
    EXPECT_EQ(system.releases[0].owner, &first);
}

TEST(HotKeyRegistry, BoundedIdsWrapAndSkipTheHeldOnes)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls(), HotKeyIds{.highestId = 3});
    EXPECT_EQ(registry.add(0, 'A'), 1);
    EXPECT_EQ(registry.add(0, 'B'), 2);
    EXPECT_EQ(registry.add(0, 'C'), 3);
    // Every id held: refused without asking the system.
    EXPECT_EQ(registry.add(0, 'D'), 0);
    EXPECT_EQ(system.asked.size(), 3u);
    registry.remove(1);
    EXPECT_EQ(registry.add(0, 'D'), 1);
    registry.remove(3);
    EXPECT_EQ(registry.add(0, 'E'), 3);  // 2 is still B's
    EXPECT_EQ(registry.find(0, 'B'), 2);
    EXPECT_EQ(registry.heldIds(), (std::vector<int>{2, 1, 3}));
}

TEST(HotKeyRegistry, IdsGoOnAfterThoseOfAnEarlierRegistry)
{
    FakeSystem system;
    HotKeyRegistry registry(system.calls(), HotKeyIds{.lastId = 41});
    EXPECT_EQ(registry.add(0, 32), 42);
    registry.forgetAll();
    EXPECT_EQ(registry.add(0, 32), 43);
    EXPECT_EQ(registry.lastId(), 43);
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

}  // namespace
