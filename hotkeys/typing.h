#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// Which presses of a claimed key are data typed by a device, a barcode
// scanner above all, rather than the operator's own: typed data goes on to
// the focused program untouched and raises no feedback. No display needed.
//
// Each backend only turns the key presses it sees into a device, a time and
// a repeat flag: the X11 backend with the keyboard each press came from and
// its name, the Windows hook with one device for every key and no name,
// since it cannot tell keyboards apart.

// Presses closer than this to the previous press of the same device come
// from a device typing, not from a hand: a scanner types a key every few
// milliseconds, a hand rarely twice within 50 ms.
inline constexpr std::uint32_t typingGapMs = 50;

// When each keyboard device last pressed a key by itself: auto-repeats do
// not count, the held key's own press does.
class TypingHistory {
public:
    // Notes a press of device at time (milliseconds of the system's clock,
    // which wraps); a repeat is not noted.
    void note(int device, std::uint32_t timeMs, bool repeat);

    // The time of device's latest noted press; false when it has none.
    bool lastPress(int device, std::uint32_t& timeMs) const;

private:
    std::vector<std::pair<int, std::uint32_t>> lastPresses_;  // device, time
};

// Whether the name says the device is a scanner: it holds "barcode",
// "bar code" or "scanner" in any mix of case.
bool isScannerName(std::string_view deviceName);

// Whether a press of a claimed key is typed data: its device is named as a
// scanner, or it is no repeat and comes within typingGapMs of the device's
// previous press in history. history is the one before this press.
bool isTypedData(int device, std::string_view deviceName, std::uint32_t timeMs, bool repeat,
                 const TypingHistory& history);
