// The scanner rule of the hot keys, and the GBK boundary of the windows.
#include "win32/hotkeys.h"
#include "win32/wide.h"

#include "hotkeys/typing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The hook's judgement of a press over the shared typed-data rule: it sees
// every key as one keyboard's, and a modifier held makes the press the
// operator's.
TEST(HotKeyTyping, KeysWithinFiftyMillisecondsOfThePreviousPressAreTypedData)
{
    struct Press {
        std::uint32_t time;
        bool repeat;
        bool claimed;
        bool modifierHeld;
        bool typed;  // the expected answer
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"the first press of the run", {{1000, false, true, false, false}}},
        {"a scanner, 3 ms apart", {{1000, false, false, false, false}, {1003, false, true, false, true}}},
        {"50 ms: still typed", {{1000, false, false, false, false}, {1050, false, true, false, true}}},
        {"51 ms: a hand", {{1000, false, false, false, false}, {1051, false, true, false, false}}},
        {"a held key repeating steps", {{1000, false, false, false, false}, {1003, true, true, false, false}}},
        {"across the wrap of the clock", {{0xFFFFFFF0u, false, false, false, false}, {5, false, true, false, true}}},
        {"stamped before the previous press", {{1000, false, false, false, false}, {999, false, true, false, false}}},
        {"a claimed key pressed with a modifier held",
         {{1000, false, false, false, false}, {1003, false, true, true, false}}},
        {"a press made with a modifier held still counts as previous",
         {{1000, false, true, true, false}, {1003, false, true, false, true}}},
        {"repeats are no previous press",
         {{1000, false, false, false, false}, {1040, true, false, false, false}, {1060, false, true, false, false}}},
    };
    for (const Case& c : cases) {
        TypingHistory history;
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            const Press& press = c.presses[i];
            EXPECT_EQ(hotkeys::judgeKeyPress(history, press.time, press.repeat, press.claimed, press.modifierHeld),
                      press.typed)
                << c.name << ", press " << i;
        }
    }
}

// What a key types as the hook reads it, under the US layout, with the
// modifiers the hook has seen held.
TEST(HotKeyScans, KeysReadUnderTheLayoutAndTheModifiersHeld)
{
    const HKL us = ::LoadKeyboardLayoutW(L"00000409", 0);
    ASSERT_NE(us, nullptr);
    struct Row {
        const char* name;
        int key;
        std::vector<int> held;
        bool capsLock;
        char32_t typed;
    };
    const Row rows[] = {
        {"a letter", 'A', {}, false, U'a'},
        {"with the left Shift", 'A', {VK_LSHIFT}, false, U'A'},
        {"with the right Shift", 'A', {VK_RSHIFT}, false, U'A'},
        {"with Caps Lock", 'A', {}, true, U'A'},
        {"a digit with Shift", '1', {VK_LSHIFT}, false, U'!'},
        {"a digit with Caps Lock", '1', {}, true, U'1'},
        {"space", VK_SPACE, {}, false, U' '},
        {"with Ctrl: a control character", 'C', {VK_LCONTROL}, false, U'\x03'},
        {"Return", VK_RETURN, {}, false, U'\r'},
        {"an arrow types nothing", VK_LEFT, {}, false, 0},
        {"Shift alone types nothing", VK_LSHIFT, {VK_LSHIFT}, false, 0},
    };
    for (const Row& row : rows) {
        std::array<bool, 256> held{};
        for (const int key : row.held) held[static_cast<std::size_t>(key)] = true;
        const int scanCode = static_cast<int>(::MapVirtualKeyExW(static_cast<UINT>(row.key), MAPVK_VK_TO_VSC, us));
        EXPECT_EQ(static_cast<std::uint32_t>(hotkeys::typedCharacter(row.key, scanCode, held, row.capsLock, us)),
                  static_cast<std::uint32_t>(row.typed))
            << row.name;
    }
    // A character sent as itself carries it in its scan code.
    EXPECT_EQ(hotkeys::typedCharacter(VK_PACKET, 0x4E2D, {}, false, us), U'\u4e2d');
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
