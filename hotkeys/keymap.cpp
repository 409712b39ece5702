#include "hotkeys/keymap.h"

#include <algorithm>

namespace {

// Values from X11/keysymdef.h.
constexpr std::uint32_t keysymBackSpace = 0xff08;
constexpr std::uint32_t keysymTab = 0xff09;
constexpr std::uint32_t keysymReturn = 0xff0d;
constexpr std::uint32_t keysymEscape = 0xff1b;
constexpr std::uint32_t keysymHome = 0xff50;
constexpr std::uint32_t keysymLeft = 0xff51;
constexpr std::uint32_t keysymUp = 0xff52;
constexpr std::uint32_t keysymRight = 0xff53;
constexpr std::uint32_t keysymDown = 0xff54;
constexpr std::uint32_t keysymPageUp = 0xff55;
constexpr std::uint32_t keysymPageDown = 0xff56;
constexpr std::uint32_t keysymEnd = 0xff57;
constexpr std::uint32_t keysymInsert = 0xff63;
constexpr std::uint32_t keysymDelete = 0xffff;
constexpr std::uint32_t keysymF1 = 0xffbe;

// Virtual-key codes of the reference platform.
constexpr int keyF1 = 0x70;
constexpr int keyF24 = 0x87;

}  // namespace

std::uint32_t keysymForKeyCode(int keyCode)
{
    switch (keyCode) {
    case 8: return keysymBackSpace;
    case 9: return keysymTab;
    case 13: return keysymReturn;
    case 27: return keysymEscape;
    case 32: return 0x20;  // space: Latin-1 keysyms equal their code
    case 33: return keysymPageUp;
    case 34: return keysymPageDown;
    case 35: return keysymEnd;
    case 36: return keysymHome;
    case 37: return keysymLeft;
    case 38: return keysymUp;
    case 39: return keysymRight;
    case 40: return keysymDown;
    case 45: return keysymInsert;
    case 46: return keysymDelete;
    default: break;
    }
    if (keyCode >= '0' && keyCode <= '9') return static_cast<std::uint32_t>(keyCode);
    // The letter keys carry their lower-case keysym in the first column of
    // the keyboard map.
    if (keyCode >= 'A' && keyCode <= 'Z') return static_cast<std::uint32_t>(keyCode - 'A' + 'a');
    if (keyCode >= keyF1 && keyCode <= keyF24) return keysymF1 + static_cast<std::uint32_t>(keyCode - keyF1);
    return 0;
}

std::optional<std::uint16_t> modifierStateFor(int modifierCode)
{
    if ((modifierCode & ~(modifierAlt | modifierControl | modifierShift | modifierLogo)) != 0) return std::nullopt;
    std::uint16_t state = 0;
    if (modifierCode & modifierAlt) state |= xMod1Mask;
    if (modifierCode & modifierControl) state |= xControlMask;
    if (modifierCode & modifierShift) state |= xShiftMask;
    if (modifierCode & modifierLogo) state |= xMod4Mask;
    return state;
}

std::uint16_t modifierBitOfKeys(const std::vector<std::uint8_t>& modifierMap, int keycodesPerModifier,
                                const std::vector<std::uint8_t>& keycodes)
{
    if (keycodesPerModifier <= 0) return 0;
    const int rows = std::min<int>(8, static_cast<int>(modifierMap.size()) / keycodesPerModifier);
    for (int row = 0; row < rows; ++row) {
        for (int place = 0; place < keycodesPerModifier; ++place) {
            const std::uint8_t keycode = modifierMap[static_cast<std::size_t>(row * keycodesPerModifier + place)];
            if (keycode != 0 && std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end())
                return static_cast<std::uint16_t>(1u << row);
        }
    }
    return 0;
}

std::vector<std::uint16_t> lockCombinations(std::uint16_t capsLock, std::uint16_t numLock, std::uint16_t scrollLock)
{
    std::vector<std::uint16_t> combinations{0};
    for (const std::uint16_t lock : {capsLock, numLock, scrollLock}) {
        const std::size_t before = combinations.size();
        for (std::size_t i = 0; i < before; ++i) {
            const auto combined = static_cast<std::uint16_t>(combinations[i] | lock);
            if (std::find(combinations.begin(), combinations.end(), combined) == combinations.end())
                combinations.push_back(combined);
        }
    }
    return combinations;
}

std::string shortcutTriggerFor(int modifierCode, int keyCode)
{
    if ((modifierCode & ~(modifierAlt | modifierControl | modifierShift | modifierLogo)) != 0) return {};
    std::string key;
    switch (keyCode) {
    case 8: key = "BackSpace"; break;
    case 9: key = "Tab"; break;
    case 13: key = "Return"; break;
    case 27: key = "Escape"; break;
    case 32: key = "space"; break;
    case 33: key = "Prior"; break;
    case 34: key = "Next"; break;
    case 35: key = "End"; break;
    case 36: key = "Home"; break;
    case 37: key = "Left"; break;
    case 38: key = "Up"; break;
    case 39: key = "Right"; break;
    case 40: key = "Down"; break;
    case 45: key = "Insert"; break;
    case 46: key = "Delete"; break;
    default:
        if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z'))
            key = std::string(1, static_cast<char>(keyCode >= 'A' ? keyCode - 'A' + 'a' : keyCode));
        else if (keyCode >= keyF1 && keyCode <= keyF24)
            key = "F" + std::to_string(keyCode - keyF1 + 1);
        else
            return {};
    }
    std::string trigger;
    if (modifierCode & modifierControl) trigger += "CTRL+";
    if (modifierCode & modifierAlt) trigger += "ALT+";
    if (modifierCode & modifierShift) trigger += "SHIFT+";
    if (modifierCode & modifierLogo) trigger += "LOGO+";
    return trigger + key;
}
