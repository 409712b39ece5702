#include "win32/hotkeys.h"

#include "hotkeys/burst.h"
#include "hotkeys/registry.h"
#include "hotkeys/typing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace hotkeys {

namespace {

// Marks the keys the hook types again, so it lets them pass.
constexpr ULONG_PTR retypedMark = 0x51554F42;  // "QUOB"

// Application hot key ids run from 1 to 0xBFFF.
constexpr int highestId = 0xBFFF;

// The one keyboard the hook sees: it cannot tell keyboards apart.
constexpr int allKeyboards = 0;

HWND target = nullptr;

// Per virtual-key code: how many claims hold it (read by the hook thread).
std::array<std::atomic<int>, 256> claimedKeys{};

std::size_t keyIndex(int keyCode) { return static_cast<std::size_t>(keyCode & 0xff); }

bool claimOnSystem(const HotKeyClaim& claim)
{
    if (!::RegisterHotKey(static_cast<HWND>(claim.owner), claim.id, static_cast<UINT>(claim.modifierCode),
                          static_cast<UINT>(claim.keyCode)))
        return false;
    claimedKeys[keyIndex(claim.keyCode)] += 1;
    return true;
}

void releaseOnSystem(const HotKeyClaim& claim)
{
    ::UnregisterHotKey(static_cast<HWND>(claim.owner), claim.id);
    claimedKeys[keyIndex(claim.keyCode)] -= 1;
}

// The claims of the program; window thread only.
HotKeyRegistry& registry()
{
    static HotKeyRegistry claims(HotKeySystem{claimOnSystem, releaseOnSystem}, HotKeyIds{.highestId = highestId});
    return claims;
}

// The hook thread and its state; the hook state is touched by that thread
// alone.
std::thread hookThread;
std::atomic<DWORD> hookThreadId{0};
std::atomic<bool> running{false};
std::array<bool, 256> keyDown{};
std::array<bool, 256> retypedDown{};
TypingHistory hookHistory;

// Scans: watched from the window thread, put together on the hook thread.
std::atomic<bool> watching{false};
std::mutex scansMutex;
HWND scanWindow = nullptr;             // under scansMutex
UINT scanMessage = 0;                  // under scansMutex
std::vector<std::wstring> foundScans;  // under scansMutex
// The hook thread's alone.
BurstAssembler bursts;
bool capsLock = false;
UINT_PTR quietTimer = 0;
// The time of the latest key, and the tick count when it came: the keys'
// clock need not be the tick count (under Wine it is not), so the bursts'
// clock now is reckoned from it.
std::uint32_t lastKeyTime = 0;
DWORD tickAtLastKey = 0;

std::uint32_t keyClockNow() { return lastKeyTime + (::GetTickCount() - tickAtLastKey); }
// Posted to the hook thread: scans are no longer watched.
constexpr UINT forgetBursts = WM_APP + 1;

std::wstring utf16(const std::u32string& text)
{
    std::wstring wide;
    for (const char32_t c : text) {
        if (c < 0x10000) {
            wide.push_back(static_cast<wchar_t>(c));
        } else {
            wide.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            wide.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return wide;
}

void handOn(std::vector<Scan> scans)
{
    if (scans.empty()) return;
    const std::lock_guard lock(scansMutex);
    if (!scanWindow) return;
    for (const Scan& scan : scans) foundScans.push_back(utf16(scan.text));
    ::PostMessageW(scanWindow, scanMessage, 0, 0);
}

// A thread timer for the burst that ends by quiet next, if any.
void scheduleQuietEnd()
{
    const std::optional<std::uint32_t> end = bursts.nextQuietEnd();
    if (!end) {
        if (quietTimer) ::KillTimer(nullptr, quietTimer);
        quietTimer = 0;
        return;
    }
    const int delay = std::max(0, static_cast<int>(static_cast<std::int32_t>(*end - keyClockNow())));
    quietTimer = ::SetTimer(nullptr, quietTimer, static_cast<UINT>(delay) + 1, nullptr);
}

// The layout of the program the keys go to.
HKL focusedLayout() { return ::GetKeyboardLayout(::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr)); }

bool modifierHeld()
{
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
        if (::GetAsyncKeyState(key) & 0x8000) return true;
    }
    return false;
}

wchar_t characterOf(DWORD keyCode) { return keyCode == VK_BACK ? L'\b' : L' '; }

void retype(DWORD keyCode, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = 0;
    input.ki.wScan = characterOf(keyCode);
    input.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
    input.ki.dwExtraInfo = retypedMark;
    ::SendInput(1, &input, sizeof input);
}

LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION) return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if ((key->flags & LLKHF_INJECTED) && key->dwExtraInfo == retypedMark) {
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    const DWORD keyCode = key->vkCode & 0xff;
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    if (down) {
        const bool repeat = keyDown[keyCode];
        keyDown[keyCode] = true;
        const bool claimed = claimedKeys[keyCode].load() > 0;
        // Only a claimed key needs to know whether a modifier is held.
        const bool withModifier = claimed && modifierHeld();
        const bool typed = judgeKeyPress(hookHistory, key->time, repeat, claimed, withModifier);
        if (watching.load()) {
            const char32_t character = typedCharacter(static_cast<int>(keyCode), static_cast<int>(key->scanCode),
                                                      keyDown, capsLock, focusedLayout());
            KeyPress press{0, key->time, keyRoleOfVirtualKey(static_cast<int>(keyCode), character), character, repeat};
            lastKeyTime = key->time;
            tickAtLastKey = ::GetTickCount();
            // A claimed key that steps types nothing; with a modifier held
            // no hot key takes it, and it types as any other key.
            if (claimed && !typed && !withModifier) press.role = KeyRole::other;
            handOn(bursts.press(press));
            scheduleQuietEnd();
        }
        if (keyCode == VK_CAPITAL && !repeat) capsLock = !capsLock;
        if (typed) {
            // Out of the input before the hot key sees it, and in again as
            // the character it types.
            retypedDown[keyCode] = true;
            retype(keyCode, true);
            return 1;
        }
        if (retypedDown[keyCode]) {
            // A repeat of a key that was typed data types on.
            retype(keyCode, true);
            return 1;
        }
    } else {
        keyDown[keyCode] = false;
        if (retypedDown[keyCode]) {
            retypedDown[keyCode] = false;
            retype(keyCode, false);
            return 1;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void runHook(std::atomic<bool>* ready)
{
    MSG message;
    // The thread's message queue exists before anyone posts to it.
    ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    hookThreadId = ::GetCurrentThreadId();
    const HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, keyboardHook, ::GetModuleHandleW(nullptr), 0);
    running = hook != nullptr;
    capsLock = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    ready->store(true);
    if (hook) {
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.hwnd == nullptr && message.message == WM_TIMER && message.wParam == quietTimer) {
                handOn(bursts.expire(keyClockNow()));
                scheduleQuietEnd();
                continue;
            }
            if (message.hwnd == nullptr && message.message == forgetBursts) {
                if (!watching.load()) bursts.clear();
                scheduleQuietEnd();
                continue;
            }
            ::DispatchMessageW(&message);
        }
        ::UnhookWindowsHookEx(hook);
    }
    bursts.clear();
    if (quietTimer) ::KillTimer(nullptr, quietTimer);
    quietTimer = 0;
    running = false;
}

void startHook()
{
    if (hookThread.joinable()) return;
    std::atomic<bool> ready{false};
    keyDown.fill(false);
    retypedDown.fill(false);
    hookHistory = TypingHistory{};
    bursts.clear();
    hookThread = std::thread(runHook, &ready);
    while (!ready.load()) ::Sleep(1);
}

void stopHook()
{
    if (!hookThread.joinable()) return;
    ::PostThreadMessageW(hookThreadId.load(), WM_QUIT, 0, 0);
    hookThread.join();
}

}  // namespace

bool judgeKeyPress(TypingHistory& history, std::uint32_t timeMs, bool repeat, bool claimed, bool modifierHeld)
{
    const bool typed = claimed && !modifierHeld && isTypedData(allKeyboards, {}, timeMs, repeat, history);
    history.note(allKeyboards, timeMs, repeat);
    return typed;
}

int registerHotKey(HWND owner, HWND targetLabelWindow, int modifierCode, int keyCode)
{
    target = targetLabelWindow;
    const int id = registry().add(modifierCode, keyCode, owner);
    if (id != 0) startHook();
    return id;
}

void releaseHotKey(int id)
{
    if (id == 0) return;
    registry().remove(id);
    if (registry().heldIds().empty() && !watching.load()) stopHook();
}

void releaseAll()
{
    for (const int id : registry().heldIds()) registry().remove(id);
    watchScans(nullptr, 0);
    stopHook();
}

namespace {

LRESULT CALLBACK passOn(int code, WPARAM wParam, LPARAM lParam)
{
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool seesKeys()
{
    if (hookRunning()) return true;
    const HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, passOn, ::GetModuleHandleW(nullptr), 0);
    if (!hook) return false;
    ::UnhookWindowsHookEx(hook);
    return true;
}

void watchScans(HWND window, UINT message)
{
    {
        const std::lock_guard lock(scansMutex);
        scanWindow = window;
        scanMessage = message;
        foundScans.clear();
    }
    watching = window != nullptr;
    if (window) {
        startHook();
        return;
    }
    // The hook thread drops what it holds.
    if (hookThread.joinable()) ::PostThreadMessageW(hookThreadId.load(), forgetBursts, 0, 0);
    if (registry().heldIds().empty()) stopHook();
}

std::vector<std::wstring> takeScans()
{
    std::vector<std::wstring> scans;
    const std::lock_guard lock(scansMutex);
    scans.swap(foundScans);
    return scans;
}

char32_t typedCharacter(int virtualKey, int scanCode, const std::array<bool, 256>& held, bool capsLockOn, HKL layout)
{
    if (virtualKey == VK_PACKET) return static_cast<char32_t>(scanCode & 0xFFFF);
    BYTE state[256] = {};
    // Each modifier with its left and right key; a hook sees the sides.
    for (const auto [generic, left, right] :
         {std::array{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, std::array{VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
          std::array{VK_MENU, VK_LMENU, VK_RMENU}}) {
        for (const int key : {generic, left, right}) {
            if (!held[static_cast<std::size_t>(key)]) continue;
            state[key] = 0x80;
            state[generic] = 0x80;
        }
    }
    if (capsLockOn) state[VK_CAPITAL] = 0x01;
    wchar_t buffer[8] = {};
    // Flag 4: the keyboard state, a dead key pressed before included, stays
    // as it was for the program the key goes to.
    const int count =
        ::ToUnicodeEx(static_cast<UINT>(virtualKey), static_cast<UINT>(scanCode), state, buffer, 8, 0x4, layout);
    if (count == 1) return buffer[0];
    if (count == 2 && IS_HIGH_SURROGATE(buffer[0]) && IS_LOW_SURROGATE(buffer[1]))
        return 0x10000 + ((static_cast<char32_t>(buffer[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(buffer[1]) - 0xDC00);
    return 0;
}

HWND targetLabel() { return target; }

bool hookRunning() { return running.load(); }

}  // namespace hotkeys
