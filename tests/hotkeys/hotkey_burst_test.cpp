// Scans told from typing, without a display: the key presses of each
// keyboard put together into bursts, and the roles the backends give keys.

#include "hotkeys/burst.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keyboard ids are arbitrary; the rows only need two distinct ids so that keyboards can be judged
// apart.
constexpr int keyboard = 3;
constexpr int other = 11;
// press() maps this symbol to a modifier press with no character, so it never lands in a scan's
// text.
constexpr char32_t shift = U'\u21e7';  // a Shift press, in the rows below

// One thing that happens: a press, the clock read with no press (expire),
// as a backend's timer does, or a keyboard's latest press found to have
// typed nothing (spoil).
struct Step {
    // The press handed to the assembler; for a clock step only its time is used, and for a spoil
    // step only its keyboard.
    KeyPress key;
    bool clockOnly = false;
    bool spoil = false;
};

// A press of symbol: '\n' is Return, '\t' Tab, '\b' Backspace (types
// nothing), shift a Shift key; anything else the character it types.
Step press(int device, std::uint32_t timeMs, char32_t symbol, bool repeat = false)
{
    KeyPress key{device, timeMs, KeyRole::character, symbol, repeat};
    if (symbol == U'\n' || symbol == U'\t') key.role = KeyRole::end;
    if (symbol == U'\b') key.role = KeyRole::other;
    if (symbol == shift) key.role = KeyRole::modifier;
    // Only character presses carry a character into a burst, so the '\n' or '\t' of a test string
    // never appears in an expected scan.
    if (key.role != KeyRole::character) key.character = 0;
    // Both flags are left false, so run() feeds this step to press().
    return {key, false};
}

// The keyboard is 0 and never read, because run() passes only the time to expire().
Step clock(std::uint32_t timeMs) { return {KeyPress{0, timeMs}, true}; }
// run() reads only the keyboard of a spoil step, so the time is left at KeyPress's default.
Step typedNothing(int device) { return {KeyPress{device}, false, true}; }

// Every symbol of text pressed on device, gapMs apart from startMs on.
std::vector<Step> typed(int device, std::uint32_t startMs, std::uint32_t gapMs, const std::u32string& text)
{
    std::vector<Step> steps;
    for (const char32_t symbol : text) {
        // A gap of 0 gives every press the same time, which the longest-scan rows use to keep any
        // burst from breaking off.
        steps.push_back(press(device, startMs, symbol));
        // Unsigned addition wraps, so starting at 0xfffffffe with a 3 ms gap gives 0xfffffffe, 1,
        // 4, 7, which the clock-wrap row relies on.
        startMs += gapMs;
    }
    return steps;
}

std::vector<Step> operator+(std::vector<Step> first, const std::vector<Step>& second)
{
    // first is taken by value, so chains such as typed(...) + typed(...) + std::vector{...} build
    // one new vector without touching their operands.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string readable(const std::u32string& text)
{
    std::string ascii;
    // Non-ASCII characters become '?', so expected scans can be written as plain std::string; the
    // rows type only ASCII.
    for (const char32_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    return ascii;
}

// A scan as it comes out: after which step, from which keyboard, its text.
struct Seen {
    // The index of the step whose call returned the scan: in "AB\n", the Return at index 2.
    int step;
    int keyboard;
    std::string text;
    friend bool operator==(const Seen&, const Seen&) = default;
    // Lets gtest print a mismatching scan field by field instead of as raw bytes.
    friend void PrintTo(const Seen& seen, std::ostream* out)
    {
        *out << "{step " << seen.step << ", keyboard " << seen.keyboard << ", \"" << seen.text << "\"}";
    }
};

struct BurstRow {
    const char* name;
    std::vector<Step> steps;
    std::vector<Seen> scans;
    // Failure messages name the row instead of dumping its steps.
    friend void PrintTo(const BurstRow& row, std::ostream* out) { *out << row.name; }
};

std::vector<Seen> run(const std::vector<Step>& steps)
{
    // A fresh assembler for each row, so no burst left open by one row can leak into another.
    BurstAssembler assembler;
    std::vector<Seen> seen;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // spoil() returns nothing to record; the step still counts toward the indices of later
        // steps.
        if (steps[i].spoil) {
            assembler.spoil(steps[i].key.keyboard);
            continue;
        }
        const std::vector<Scan> scans =
            steps[i].clockOnly ? assembler.expire(steps[i].key.timeMs) : assembler.press(steps[i].key);
        // One call can return several scans, and all of them get that step's index: two bursts
        // that go quiet together both come out at the clock step, index 4.
        for (const Scan& scan : scans) seen.push_back({static_cast<int>(i), scan.keyboard, readable(scan.text)});
    }
    return seen;
}

// Builds a run of longestScan characters, so the length rows follow whatever limit burst.h sets.
std::u32string repeated(char32_t c, std::size_t count) { return std::u32string(count, c); }

// Each row is a name, the steps in order, and every scan expected with its step index. Worked case
// "quiet for 149 ms, then 150 ms": the last press is at 1006, the clock at 1155 is 149 ms later
// and ends nothing, and the clock at 1156 reaches 150 ms and gives out "ABC" at step 4. In "a key
// 60 ms after", the gap from 1003 to 1063 drops "AB", while "CD" at 1063 and 1066 ends by quiet at
// step 4.
const BurstRow burstRows[] = {
    // Suffixes: the scan ends at its end key, which is no part of it.
    {"Return at 3 ms a key", typed(keyboard, 1000, 3, U"ORDER 001\n"), {{9, keyboard, "ORDER 001"}}},
    {"Tab", typed(keyboard, 1000, 3, U"AB-12\t"), {{5, keyboard, "AB-12"}}},
    {"each gap exactly 50 ms", typed(keyboard, 1000, 50, U"AB\n"), {{2, keyboard, "AB"}}},
    {"two scans back to back", typed(keyboard, 1000, 3, U"AB\nCD\n"), {{2, keyboard, "AB"}, {5, keyboard, "CD"}}},
    {"a Return 100 ms late is no suffix: the burst is dropped",
     typed(keyboard, 1000, 3, U"AB") + std::vector{press(keyboard, 1103, U'\n'), clock(2000)},
     {}},

    // No suffix: 150 ms without a press of that keyboard ends it.
    {"quiet for 149 ms, then 150 ms",
     typed(keyboard, 1000, 3, U"ABC") + std::vector{clock(1155), clock(1156)},
     {{4, keyboard, "ABC"}}},
    {"ended by quiet, seen only at the next press",
     typed(keyboard, 1000, 3, U"ABC") + typed(keyboard, 1500, 3, U"XY\n"),
     {{3, keyboard, "ABC"}, {5, keyboard, "XY"}}},
    {"a key 60 ms after breaks the burst off; the next one starts there",
     typed(keyboard, 1000, 3, U"AB") + typed(keyboard, 1063, 3, U"CD") + std::vector{clock(2000)},
     {{4, keyboard, "CD"}}},

    // Keyboards are judged each by its own presses.
    {"two keyboards interleaved",
     std::vector{press(keyboard, 1000, U'A'), press(other, 1001, U'X'), press(keyboard, 1003, U'B'),
                 press(other, 1004, U'Y'), press(keyboard, 1006, U'\n'), press(other, 1007, U'Z'),
                 press(other, 1010, U'\n')},
     {{4, keyboard, "AB"}, {6, other, "XYZ"}}},
    {"another keyboard's presses do not hold a burst open",
     typed(keyboard, 1000, 3, U"AB") + typed(other, 1040, 40, U"XYZ") + std::vector{clock(1200)},
     {{5, keyboard, "AB"}}},
    {"two bursts quiet at once come out oldest first",
     typed(keyboard, 1000, 3, U"AB") + typed(other, 1010, 3, U"XY") + std::vector{clock(2000)},
     {{4, keyboard, "AB"}, {4, other, "XY"}}},

    // A person typing is no scan.
    {"a human at 80 ms a key", typed(keyboard, 1000, 80, U"ORDER 001\n") + std::vector{clock(3000)}, {}},
    {"a burst of one key and Return", typed(keyboard, 1000, 3, U"A\n") + std::vector{clock(2000)}, {}},
    {"a burst of one key, then quiet", typed(keyboard, 1000, 3, U"A") + std::vector{clock(2000)}, {}},
    {"a person's Shift and letter within 50 ms",
     std::vector{press(keyboard, 1000, shift), press(keyboard, 1030, U'A'), clock(2000)},
     {}},
    {"a held key repeating",
     std::vector{press(keyboard, 1000, U'a'), press(keyboard, 1500, U'a', true), press(keyboard, 1533, U'a', true),
                 press(keyboard, 1566, U'a', true), press(keyboard, 1599, U'\n'), clock(3000)},
     {}},

    // Modifiers are no presses: a scanner's Shift neither breaks a burst
    // nor bridges a gap.
    {"Shift held by a scanner",
     std::vector{press(keyboard, 1000, shift), press(keyboard, 1001, U'O'), press(keyboard, 1003, shift),
                 press(keyboard, 1004, U'K'), press(keyboard, 1007, U' '), press(keyboard, 1010, U'1'),
                 press(keyboard, 1013, U'\n')},
     {{6, keyboard, "OK 1"}}},
    {"a Shift between two letters 80 ms apart",
     std::vector{press(keyboard, 1000, U'A'), press(keyboard, 1040, shift), press(keyboard, 1080, U'B'),
                 press(keyboard, 1083, U'\n')},
     {}},

    // A key that types nothing spoils its burst, and only that one.
    {"Backspace inside a burst",
     typed(keyboard, 1000, 3, U"AX\bBC\n") + typed(keyboard, 1300, 3, U"CD\n"),
     {{8, keyboard, "CD"}}},

    // A claimed key judged after its press was taken in: the operator's
    // Space, which typed nothing, spoils the burst it starts; one judged
    // typed data stays in.
    {"a Space that steps, right before a scanner's keys",
     std::vector{press(keyboard, 1000, U' '), typedNothing(keyboard)} + typed(keyboard, 1003, 3, U"001\n") +
         typed(other, 1100, 3, U"XY\n"),
     {{8, other, "XY"}}},
    {"a Space typed in a burst", typed(keyboard, 1000, 3, U"A B\n"), {{3, keyboard, "A B"}}},
    {"only the keyboard judged loses its burst",
     std::vector{press(keyboard, 1000, U'A'), press(other, 1001, U'X'), press(keyboard, 1003, U' '),
                 typedNothing(keyboard), press(other, 1004, U'Y'), press(other, 1007, U'\n')},
     {{5, other, "XY"}}},

    // The clock.
    {"the clock wraps within a burst", typed(keyboard, 0xfffffffe, 3, U"ABC\n"), {{3, keyboard, "ABC"}}},
    {"a press stamped before the previous one breaks the burst off",
     std::vector{press(keyboard, 1000, U'A'), press(keyboard, 1003, U'B'), press(keyboard, 990, U'C'),
                 press(keyboard, 993, U'\n')},
     {}},

    // Length.
    {"the longest scan",
     typed(keyboard, 1000, 0, repeated(U'7', longestScan) + U"\n"),
     {{static_cast<int>(longestScan), keyboard, std::string(longestScan, '7')}}},
    {"one character more is no scan", typed(keyboard, 1000, 0, repeated(U'7', longestScan + 1) + U"\n"), {}},
};

// An empty fixture, needed only to parameterize the table test over BurstRow.
class BurstTable : public ::testing::TestWithParam<BurstRow> {};

// Compares the whole list in order, so a missing, extra, late or misordered scan all fail.
TEST_P(BurstTable, ScansComeOutWhenTheyEnd) { EXPECT_EQ(run(GetParam().steps), GetParam().scans); }

// One test per row; ValuesIn copies each row out of the array.
INSTANTIATE_TEST_SUITE_P(Bursts, BurstTable, ::testing::ValuesIn(burstRows));

TEST(BurstAssembler, TellsWhenTheNextBurstEndsByQuiet)
{
    BurstAssembler assembler;
    // With no burst under way there is no quiet end to wait for.
    EXPECT_EQ(assembler.nextQuietEnd(), std::nullopt);
    assembler.press(press(keyboard, 1000, U'A').key);
    // Another keyboard's press sits between the first keyboard's two, yet it does not refresh
    // their quiet time.
    assembler.press(press(other, 1020, U'X').key);
    assembler.press(press(keyboard, 1030, U'B').key);
    // The other keyboard's burst is quiet longest.
    EXPECT_EQ(assembler.nextQuietEnd(), 1020u + burstQuietMs);
    EXPECT_EQ(assembler.expire(1020 + burstQuietMs).size(), 0u);  // "X" alone is no scan
    // Once the other keyboard's burst has expired, the only burst left was last pressed at 1030.
    EXPECT_EQ(assembler.nextQuietEnd(), 1030u + burstQuietMs);
    // Return ends the keyboard's burst, so no keyboard has a burst left that can end by quiet.
    assembler.press(press(keyboard, 1033, U'\n').key);
    EXPECT_EQ(assembler.nextQuietEnd(), std::nullopt);

    // Across the wrap of the clock: the burst pressed before the wrap ends
    // first.
    assembler.press(press(keyboard, 0xffffff00, U'A').key);
    // Pressed later, but with a 150 ms quiet, as the rows test, its end wraps past zero to a small
    // number.
    assembler.press(press(other, 0xffffff80, U'X').key);
    // The end returned is the numerically larger one: bursts are ordered by when they go quiet,
    // not by the raw value of the end.
    EXPECT_EQ(assembler.nextQuietEnd(), 0xffffff00u + burstQuietMs);
}

TEST(BurstAssembler, ClearDropsEveryBurstUnderWay)
{
    BurstAssembler assembler;
    // Two bursts stand open, "AB" on one keyboard and "XY" on the other.
    for (const Step& step : typed(keyboard, 1000, 3, U"AB") + typed(other, 1001, 3, U"XY")) assembler.press(step.key);
    assembler.clear();
    EXPECT_EQ(assembler.nextQuietEnd(), std::nullopt);
    // Without clear(), 5000 ms would end both bursts by quiet and give out two scans.
    EXPECT_TRUE(assembler.expire(5000).empty());
    // Without clear(), a Return 7 ms after "B" would end "AB" as a scan.
    EXPECT_TRUE(assembler.press(press(keyboard, 1010, U'\n').key).empty());
}

struct RoleRow {
    std::uint32_t key;  // keysym or virtual-key code
    // The character the press typed, or 0 when it typed none.
    char32_t typed;
    KeyRole role;
    const char* name;
};

TEST(KeyRoles, OfKeysyms)
{
    const RoleRow rows[] = {
        {0x0041, U'A', KeyRole::character, "A"},
        {0x0061, U'a', KeyRole::character, "a"},
        {0x0020, U' ', KeyRole::character, "space"},
        {0x00e9, U'\u00e9', KeyRole::character, "eacute"},
        {0xffb7, U'7', KeyRole::character, "KP_7"},
        {0xff0d, U'\r', KeyRole::end, "Return"},
        {0xff8d, U'\r', KeyRole::end, "KP_Enter"},
        {0xff09, U'\t', KeyRole::end, "Tab"},
        {0xfe20, U'\t', KeyRole::end, "ISO_Left_Tab (Shift+Tab)"},
        {0xffe1, 0, KeyRole::modifier, "Shift_L"},
        {0xffe2, 0, KeyRole::modifier, "Shift_R"},
        {0xffe3, 0, KeyRole::modifier, "Control_L"},
        {0xffe5, 0, KeyRole::modifier, "Caps_Lock"},
        {0xffe9, 0, KeyRole::modifier, "Alt_L"},
        {0xffeb, 0, KeyRole::modifier, "Super_L"},
        {0xffee, 0, KeyRole::modifier, "Hyper_R"},
        {0xfe03, 0, KeyRole::modifier, "ISO_Level3_Shift (AltGr)"},
        {0xfe11, 0, KeyRole::modifier, "ISO_Level5_Shift"},
        {0xff7e, 0, KeyRole::modifier, "Mode_switch"},
        {0xff7f, 0, KeyRole::modifier, "Num_Lock"},
        {0xff14, 0, KeyRole::modifier, "Scroll_Lock"},
        {0xff08, U'\b', KeyRole::other, "BackSpace"},
        {0xff1b, U'\x1b', KeyRole::other, "Escape"},
        {0xffff, U'\x7f', KeyRole::other, "Delete"},
        {0xff51, 0, KeyRole::other, "Left"},
        {0xffbe, 0, KeyRole::other, "F1"},
        {0xfe51, 0, KeyRole::other, "dead_acute"},
        {0x0063, U'\x03', KeyRole::other, "c with Control"},
    };
    // The role depends on the typed character as well as the keysym: the "c with Control" row is
    // judged other only by its control character.
    for (const RoleRow& row : rows) EXPECT_EQ(keyRoleOfKeysym(row.key, row.typed), row.role) << row.name;
}

TEST(KeyRoles, OfVirtualKeys)
{
    const RoleRow rows[] = {
        {0x41, U'A', KeyRole::character, "A with Shift"},
        {0x41, U'a', KeyRole::character, "A"},
        {0x20, U' ', KeyRole::character, "space"},
        {0x31, U'1', KeyRole::character, "1"},
        {0x67, U'7', KeyRole::character, "numpad 7"},
        {0xbd, U'-', KeyRole::character, "OEM minus"},
        {0xe7, U'Z', KeyRole::character, "a character sent as itself"},
        {0x0d, U'\r', KeyRole::end, "Return"},
        {0x09, U'\t', KeyRole::end, "Tab"},
        {0xe7, U'\r', KeyRole::end, "Return sent as a character"},
        {0xe7, U'\t', KeyRole::end, "Tab sent as a character"},
        {0x10, 0, KeyRole::modifier, "Shift"},
        {0xa0, 0, KeyRole::modifier, "left Shift"},
        {0xa1, 0, KeyRole::modifier, "right Shift"},
        {0x11, 0, KeyRole::modifier, "Ctrl"},
        {0xa3, 0, KeyRole::modifier, "right Ctrl"},
        {0x12, 0, KeyRole::modifier, "Alt"},
        {0xa5, 0, KeyRole::modifier, "right Alt (AltGr)"},
        {0x14, 0, KeyRole::modifier, "Caps Lock"},
        {0x90, 0, KeyRole::modifier, "Num Lock"},
        {0x91, 0, KeyRole::modifier, "Scroll Lock"},
        {0x5b, 0, KeyRole::modifier, "left Windows key"},
        {0x08, U'\b', KeyRole::other, "Backspace"},
        {0x1b, U'\x1b', KeyRole::other, "Escape"},
        {0x25, 0, KeyRole::other, "Left"},
        {0x70, 0, KeyRole::other, "F1"},
        {0xde, 0, KeyRole::other, "a dead key"},
        {0x43, U'\x03', KeyRole::other, "C with Ctrl"},
    };
    // Rows that share one code get different roles from their typed character alone: character, or
    // end for '\r' and '\t'.
    for (const RoleRow& row : rows)
        EXPECT_EQ(keyRoleOfVirtualKey(static_cast<int>(row.key), row.typed), row.role) << row.name;
}

}  // namespace
