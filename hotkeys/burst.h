#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Scans told from typing: a barcode scanner types what it reads as a
// keyboard does, a key every few milliseconds, and ends with Return, Enter
// or Tab. The key presses of each keyboard are put together into bursts
// here, and a burst that looks like a scanner's is handed on as a scan with
// the text it typed. No display needed: each backend only turns its key
// events into KeyPress values.
//
// A scan is a burst of at least two character presses of one keyboard, each
// within typingGapMs of that keyboard's previous press (the measure of the
// typed-data rule), ended either by an end key within typingGapMs of the
// last press, or by burstQuietMs without a press of that keyboard. Its text
// is what the character presses typed; the end key is not part of it.
// Modifier keys are no presses at all: a person's Shift and letter often
// come within 50 ms of each other. A press that types nothing (an arrow, a
// function key, Backspace, a control character, a dead key) or a repeat of
// a held key spoils the burst it belongs to: that burst is no scan.
//
// The characters of a burst are held only until the burst ends: then they
// are handed on as a scan or dropped.

// A keyboard that has pressed nothing for this long has ended its burst.
inline constexpr std::uint32_t burstQuietMs = 150;

// A burst longer than this is no scan; its characters are dropped as they
// come, so a device that types without end holds no more memory than this.
inline constexpr std::size_t longestScan = 4096;

// What a key press is to the burst rule.
enum class KeyRole {
    character,  // types `character`
    end,        // Return, Enter or Tab: a scanner's suffix
    modifier,   // Shift, Ctrl, Alt, AltGr, the logo keys, the lock keys
    other,      // types nothing: spoils its burst
};

struct KeyPress {
    int keyboard = 0;          // the device that pressed it
    std::uint32_t timeMs = 0;  // the system's millisecond clock, which wraps
    KeyRole role = KeyRole::other;
    char32_t character = 0;  // Unicode, for KeyRole::character
    bool repeat = false;     // an auto-repeat of a held key
};

struct Scan {
    int keyboard = 0;
    std::u32string text;
};

// The bursts of every keyboard under way.
class BurstAssembler {
public:
    // Takes one press. Returns the scans finished by now, in the order they
    // ended: a burst this press ends (an end key), and bursts of any
    // keyboard that had been quiet for burstQuietMs before this press.
    std::vector<Scan> press(const KeyPress& key);

    // The scans of the bursts that have been quiet for burstQuietMs at
    // nowMs (the clock of the presses); they end.
    std::vector<Scan> expire(std::uint32_t nowMs);

    // When the earliest burst under way will have been quiet long enough;
    // none while no burst is under way.
    std::optional<std::uint32_t> nextQuietEnd() const;

    // The latest press of keyboard, taken in as it came, turns out to have
    // typed nothing (a claimed key that was the operator's, judged after its
    // press was taken in): it spoils the burst it belongs to.
    void spoil(int keyboard);

    // Drops every burst under way.
    void clear();

private:
    struct Burst {
        int keyboard = 0;
        std::uint32_t lastPressMs = 0;
        std::u32string text;
        bool spoiled = false;
    };

    // Ends a burst: a scan when it is one, and the burst gone either way.
    void finish(std::size_t index, std::vector<Scan>& scans);
    void drop(std::size_t index);

    std::vector<Burst> bursts_;  // one at most per keyboard
};

// The role of a press on X11 from the keysym the keyboard's layout and
// modifier state give it (X11/keysymdef.h) and the character it types
// there (0 for none).
KeyRole keyRoleOfKeysym(std::uint32_t keysym, char32_t typed);

// The role of a press on Windows from its virtual-key code and the
// character it types under the keyboard layout and the modifiers held (0
// for none, or for a dead key).
KeyRole keyRoleOfVirtualKey(int virtualKey, char32_t typed);
