// The rule that tells typed data (a scanner's keys) from the operator's own
// presses of a claimed key, without a display.

#include "hotkeys/typing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int keyboard = 3;
constexpr int other = 11;

// One press as the X11 backend sees it: its source device, time, repeat
// flag, and whether it is a press of a claimed key that the rule judges.
struct Press {
    int device;
    std::uint32_t timeMs;
    bool repeat;
    bool claimed;
    bool typed;  // the expected answer, for a claimed press
};

struct Sequence {
    const char* name;
    std::vector<Press> presses;
};

// Every press is noted after the claimed ones are judged, as the backend
// does.
void checkSequence(const Sequence& sequence, const std::string& deviceName)
{
    TypingHistory history;
    int index = 0;
    for (const Press& press : sequence.presses) {
        if (press.claimed) {
            EXPECT_EQ(isTypedData(press.device, deviceName, press.timeMs, press.repeat, history), press.typed)
                << sequence.name << ", press " << index;
        }
        history.note(press.device, press.timeMs, press.repeat);
        ++index;
    }
}

TEST(TypedData, PressesJudgedByTheirDevicesPreviousPress)
{
    const std::vector<Sequence> sequences = {
        {"isolated press", {{keyboard, 1000, false, true, false}}},
        {"\"A B\" at 3 ms a key",
         {{keyboard, 1000, false, false, false},
          {keyboard, 1003, false, true, true},
          {keyboard, 1006, false, false, false}}},
        {"two spaces within a burst",
         {{keyboard, 1000, false, false, false},
          {keyboard, 1003, false, true, true},
          {keyboard, 1006, false, true, true}}},
        {"exactly 50 ms after is still typed",
         {{keyboard, 1000, false, false, false}, {keyboard, 1050, false, true, true}}},
        {"51 ms after is the operator's",
         {{keyboard, 1000, false, false, false}, {keyboard, 1051, false, true, false}}},
        {"a space 300 ms after a burst steps",
         {{keyboard, 1000, false, false, false},
          {keyboard, 1003, false, true, true},
          {keyboard, 1006, false, false, false},
          {keyboard, 1306, false, true, false}}},
        {"a typed press counts as previous for the next",
         {{keyboard, 1000, false, false, false},
          {keyboard, 1040, false, true, true},
          {keyboard, 1080, false, true, true}}},
        {"held space: the repeats are the operator's",
         {{keyboard, 1000, false, true, false},
          {keyboard, 1660, true, true, false},
          {keyboard, 1700, true, true, false},
          {keyboard, 1740, true, true, false}}},
        {"repeats are no previous press of a key typed after them",
         {{keyboard, 1000, false, true, false},
          {keyboard, 1660, true, false, false},
          {keyboard, 1680, false, true, false}}},
        {"a repeat right after a key of its own is still the operator's",
         {{keyboard, 1000, false, false, false}, {keyboard, 1010, true, true, false}}},
        {"another device's press is no previous press",
         {{other, 1000, false, false, false}, {keyboard, 1003, false, true, false}}},
        {"two devices interleaved, each judged by its own",
         {{keyboard, 1000, false, false, false},
          {other, 1001, false, false, false},
          {other, 1004, false, true, true},
          {keyboard, 1100, false, true, false},
          {other, 1007, false, true, true},
          {keyboard, 1103, false, true, true}}},
        {"the server's clock wraps within a burst",
         {{keyboard, 0xfffffffe, false, false, false}, {keyboard, 2, false, true, true}}},
        {"a press stamped before the previous one is the operator's",
         {{keyboard, 1000, false, false, false}, {keyboard, 990, false, true, false}}},
    };
    for (const Sequence& sequence : sequences) checkSequence(sequence, "Virtual core XTEST keyboard");
}

TEST(TypedData, ScannerNamesMakeEveryPressTypedData)
{
    const struct {
        const char* name;
        bool scanner;
    } names[] = {
        {"Barcode Scanner", true},
        {"Barcode Scanner XTEST keyboard", true},
        {"HID 0c2e:0b61 Honeywell BARCODE reader", true},
        {"Symbol Bar Code Reader", true},
        {"USB scanner", true},
        {"SCANNER", true},
        {"Virtual core XTEST keyboard", false},
        {"AT Translated Set 2 keyboard", false},
        {"Bar-code reader", false},  // none of the three words
        {"barcod", false},
        {"", false},
    };
    for (const auto& name : names) {
        EXPECT_EQ(isScannerName(name.name), name.scanner) << name.name;
        // An isolated press, and a repeat: typed data exactly when the name
        // says scanner.
        const TypingHistory empty;
        EXPECT_EQ(isTypedData(keyboard, name.name, 1000, false, empty), name.scanner) << name.name;
        EXPECT_EQ(isTypedData(keyboard, name.name, 1000, true, empty), name.scanner) << name.name;
    }
}

}  // namespace
