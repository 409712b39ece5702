#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Keyboard facts the hot key backends need, kept apart from the X
// connection and the bus so that they can be checked without either.

// The bits of a modifier code (those of hotkeys::Modifier).
inline constexpr int modifierAlt = 1;
inline constexpr int modifierControl = 2;
inline constexpr int modifierShift = 4;
inline constexpr int modifierLogo = 8;
inline constexpr int modifierBits = modifierAlt | modifierControl | modifierShift | modifierLogo;

// Bits of the X core modifier state (X11 protocol, SETofKEYMASK).
inline constexpr std::uint16_t xShiftMask = 1 << 0;
inline constexpr std::uint16_t xLockMask = 1 << 1;
inline constexpr std::uint16_t xControlMask = 1 << 2;
inline constexpr std::uint16_t xMod1Mask = 1 << 3;
inline constexpr std::uint16_t xMod4Mask = 1 << 6;
inline constexpr std::uint16_t xModifierBits = 0xff;

// The X keysym of a virtual-key code, 0 for a key the facility does not map.
std::uint32_t keysymForKeyCode(int keyCode);

// The trigger of a key in the freedesktop shortcut syntax that desktop
// portals read ("space", "BackSpace", "CTRL+SHIFT+F5"), or the empty text
// for a key the facility does not map or a modifier code with an unknown bit.
std::string shortcutTriggerFor(int modifierCode, int keyCode);

// The X modifier state a modifier code asks for (Alt on Mod1, Win on Mod4,
// as X servers lay them out), or nothing when the code holds an unknown bit.
std::optional<std::uint16_t> modifierStateFor(int modifierCode);

// The modifier bit whose row of the modifier map holds one of keycodes, 0
// when none does (a Scroll Lock that is not a modifier, say). modifierMap is
// X's GetModifierMapping answer: 8 rows of keycodesPerModifier keycodes,
// 0 marking an unused place.
std::uint16_t modifierBitOfKeys(const std::vector<std::uint8_t>& modifierMap, int keycodesPerModifier,
                                const std::vector<std::uint8_t>& keycodes);

// Every state the lock keys can add, each once, the empty state first: a
// grab must be made for each of them, or the key goes dead while Caps Lock,
// Num Lock or Scroll Lock is on. A lock mask of 0 adds nothing.
std::vector<std::uint16_t> lockCombinations(std::uint16_t capsLock, std::uint16_t numLock, std::uint16_t scrollLock);

// The modifier state of a key press with the lock keys and the pointer
// buttons taken out, to compare with the state a claim asked for.
inline std::uint16_t stateWithoutLocks(std::uint16_t state, std::uint16_t locks)
{
    return state & xModifierBits & ~locks;
}
