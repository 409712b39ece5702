#include "hotkeys/typing.h"

#include <algorithm>
#include <array>
#include <cctype>

void TypingHistory::note(int device, std::uint32_t timeMs, bool repeat)
{
    if (repeat) return;
    for (auto& [known, time] : lastPresses_) {
        if (known == device) {
            time = timeMs;
            return;
        }
    }
    lastPresses_.push_back({device, timeMs});
}

bool TypingHistory::lastPress(int device, std::uint32_t& timeMs) const
{
    for (const auto& [known, time] : lastPresses_) {
        if (known == device) {
            timeMs = time;
            return true;
        }
    }
    return false;
}

bool isScannerName(std::string_view deviceName)
{
    constexpr std::array<std::string_view, 3> words{"barcode", "bar code", "scanner"};
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        return std::search(deviceName.begin(), deviceName.end(), word.begin(), word.end(), sameLetter) !=
               deviceName.end();
    });
}

bool isTypedData(int device, std::string_view deviceName, std::uint32_t timeMs, bool repeat,
                 const TypingHistory& history)
{
    if (isScannerName(deviceName)) return true;
    if (repeat) return false;
    std::uint32_t previous = 0;
    if (!history.lastPress(device, previous)) return false;
    // Unsigned difference: right across the wrap of the system's clock, and
    // a press stamped before the previous one is far from it.
    return timeMs - previous <= typingGapMs;
}
