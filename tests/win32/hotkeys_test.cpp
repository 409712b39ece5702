// The scanner rule of the hot keys, and the GBK boundary of the windows.
#include "win32/hotkeys.h"
#include "win32/wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// Ids run round 1 to 0xBFFF and skip those still held, so a long run
// never gives one id to two keys.
TEST(HotKeyIds, NextFreeIdSkipsHeldIdsAcrossTheWrap)
{
    struct Case {
        int previous;
        std::vector<int> held;
        int next;
    };
    std::vector<int> all(0xBFFF);
    std::iota(all.begin(), all.end(), 1);
    const Case cases[] = {
        {0, {}, 1},                // the first claim of the run
        {5, {1, 2}, 6},            // held ids behind do not matter
        {5, {6, 7}, 8},            // held ids ahead are skipped
        {0xBFFF, {}, 1},           // the range wraps
        {0xBFFF, {1, 2}, 3},       // held ids after the wrap
        {0xBFFE, {0xBFFF, 1}, 2},  // skipped across the wrap
        {3, all, 0},               // every id held: none
        {0xBFFF, {1, 0xBFFF}, 2},  // the last given is held too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotkeys::nextFreeId(c.previous, c.held), c.next) << "after " << c.previous;
    }
}

TEST(HotKeyTyping, KeysWithinFiftyMillisecondsOfThePreviousPressAreTypedData)
{
    struct Case {
        std::uint32_t time;
        bool repeat;
        bool hasPrevious;
        std::uint32_t previous;
        bool typed;
    };
    const Case cases[] = {
        {1000, false, false, 0, false},       // the first press of the run
        {1003, false, true, 1000, true},      // a scanner, 3 ms apart
        {1050, false, true, 1000, true},      // 50 ms: still typed
        {1051, false, true, 1000, false},     // 51 ms: a hand
        {1003, true, true, 1000, false},      // a held key repeating steps
        {5, false, true, 0xFFFFFFF0u, true},  // across the wrap of the clock
        {999, false, true, 1000, false},      // stamped before the previous press
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotkeys::isTypedData(c.time, c.repeat, c.hasPrevious, c.previous), c.typed)
            << c.time << " after " << c.previous << (c.repeat ? " (repeat)" : "");
    }
}

TEST(WideBoundary, CaptionsRoundTripThroughTheWindow)
{
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const Text texts[] = {"", "AB 12", "\xc3\xbb\xd3\xd0\xc1\xcb" /* 没有了 */};
    for (const Text& text : texts) {
        ::SetWindowTextW(window, toWide(text).c_str());
        EXPECT_EQ(windowTextOf(window), text);
    }
    // A lone lead byte is shown rather than dropping the text.
    EXPECT_FALSE(toWide("AB\xcc").empty());
    ::DestroyWindow(window);
}

}  // namespace
