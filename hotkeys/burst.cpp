#include "hotkeys/burst.h"

#include "hotkeys/typing.h"

#include <algorithm>

namespace {

// How long after `since` the moment `at` is, on a millisecond clock that
// wraps: negative when `at` is stamped before `since`.
std::int32_t elapsedMs(std::uint32_t since, std::uint32_t at) { return static_cast<std::int32_t>(at - since); }

// Overwritten before they go, so no other program's keys stay behind in
// freed memory.
void forget(std::u32string& text)
{
    std::fill(text.begin(), text.end(), U'\0');
    text.clear();
}

bool printable(char32_t c)
{
    // C0 and C1 control characters and DEL type nothing visible; nor do
    // surrogates or values past Unicode.
    return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && !(c >= 0xd800 && c < 0xe000) && c <= 0x10ffff;
}

}  // namespace

std::vector<Scan> BurstAssembler::press(const KeyPress& key)
{
    std::vector<Scan> scans = expire(key.timeMs);
    if (key.role == KeyRole::modifier) return scans;
    // A repeat types, but no scanner holds a key: a person does.
    const KeyRole role = key.repeat ? KeyRole::other : key.role;

    auto burst = std::find_if(bursts_.begin(), bursts_.end(),
                              [&](const Burst& under) { return under.keyboard == key.keyboard; });
    if (burst != bursts_.end()) {
        const std::int32_t gap = elapsedMs(burst->lastPressMs, key.timeMs);
        if (gap < 0 || gap > static_cast<std::int32_t>(typingGapMs)) {
            // Too slow for a scanner, and too soon for the burst to have
            // ended by being quiet: it was typed by hand, or broken off.
            drop(static_cast<std::size_t>(burst - bursts_.begin()));
            burst = bursts_.end();
        }
    }

    if (role == KeyRole::end) {
        if (burst != bursts_.end()) finish(static_cast<std::size_t>(burst - bursts_.begin()), scans);
        return scans;
    }
    if (burst == bursts_.end()) {
        bursts_.push_back(Burst{key.keyboard, key.timeMs, {}, false});
        burst = bursts_.end() - 1;
    }
    burst->lastPressMs = key.timeMs;
    if (role == KeyRole::character && !burst->spoiled && burst->text.size() < longestScan) {
        burst->text.push_back(key.character);
    } else {
        burst->spoiled = true;
        forget(burst->text);
    }
    return scans;
}

std::vector<Scan> BurstAssembler::expire(std::uint32_t nowMs)
{
    std::vector<Scan> scans;
    for (;;) {
        // The one quiet longest first, so scans come in the order they ended.
        std::size_t oldest = bursts_.size();
        for (std::size_t i = 0; i < bursts_.size(); ++i) {
            if (elapsedMs(bursts_[i].lastPressMs, nowMs) < static_cast<std::int32_t>(burstQuietMs)) continue;
            if (oldest == bursts_.size() || elapsedMs(bursts_[i].lastPressMs, bursts_[oldest].lastPressMs) > 0)
                oldest = i;
        }
        if (oldest == bursts_.size()) return scans;
        finish(oldest, scans);
    }
}

std::optional<std::uint32_t> BurstAssembler::nextQuietEnd() const
{
    std::optional<std::uint32_t> earliest;
    for (const Burst& burst : bursts_) {
        const std::uint32_t end = burst.lastPressMs + burstQuietMs;
        if (!earliest || elapsedMs(*earliest, end) < 0) earliest = end;
    }
    return earliest;
}

void BurstAssembler::spoil(int keyboard)
{
    for (Burst& burst : bursts_) {
        if (burst.keyboard != keyboard) continue;
        burst.spoiled = true;
        forget(burst.text);
    }
}

void BurstAssembler::clear()
{
    while (!bursts_.empty()) drop(bursts_.size() - 1);
}

void BurstAssembler::finish(std::size_t index, std::vector<Scan>& scans)
{
    Burst& burst = bursts_[index];
    if (!burst.spoiled && burst.text.size() >= 2) {
        scans.push_back(Scan{burst.keyboard, std::move(burst.text)});
        burst.text.clear();
    }
    drop(index);
}

void BurstAssembler::drop(std::size_t index)
{
    forget(bursts_[index].text);
    bursts_.erase(bursts_.begin() + static_cast<std::ptrdiff_t>(index));
}

KeyRole keyRoleOfKeysym(std::uint32_t keysym, char32_t typed)
{
    // X11/keysymdef.h: Shift_L to Hyper_R (Caps_Lock and Shift_Lock among
    // them), Mode_switch, Num_Lock, Scroll_Lock, and the ISO lock, latch,
    // level and group keys (ISO_Level3_Shift is AltGr).
    const bool modifier = (keysym >= 0xffe1 && keysym <= 0xffee) || keysym == 0xff7e || keysym == 0xff7f ||
                          keysym == 0xff14 || (keysym >= 0xfe01 && keysym <= 0xfe0f) ||
                          (keysym >= 0xfe11 && keysym <= 0xfe13);
    if (modifier) return KeyRole::modifier;
    // Return, KP_Enter, Tab, KP_Tab, and ISO_Left_Tab (Tab with Shift).
    if (keysym == 0xff0d || keysym == 0xff8d || keysym == 0xff09 || keysym == 0xff89 || keysym == 0xfe20)
        return KeyRole::end;
    return printable(typed) ? KeyRole::character : KeyRole::other;
}

KeyRole keyRoleOfVirtualKey(int virtualKey, char32_t typed)
{
    switch (virtualKey) {
    case 0x10:  // VK_SHIFT
    case 0x11:  // VK_CONTROL
    case 0x12:  // VK_MENU (Alt; AltGr comes as Ctrl and right Alt)
    case 0x14:  // VK_CAPITAL
    case 0x5b:  // VK_LWIN
    case 0x5c:  // VK_RWIN
    case 0x90:  // VK_NUMLOCK
    case 0x91:  // VK_SCROLL
    case 0xa0:  // VK_LSHIFT
    case 0xa1:  // VK_RSHIFT
    case 0xa2:  // VK_LCONTROL
    case 0xa3:  // VK_RCONTROL
    case 0xa4:  // VK_LMENU
    case 0xa5:  // VK_RMENU
        return KeyRole::modifier;
    case 0x0d:  // VK_RETURN, the main and the keypad Enter
    case 0x09:  // VK_TAB
        return KeyRole::end;
    case 0xe7:  // VK_PACKET: a character sent as itself, Return and Tab too
        if (typed == U'\r' || typed == U'\t') return KeyRole::end;
        break;
    default: break;
    }
    return printable(typed) ? KeyRole::character : KeyRole::other;
}
