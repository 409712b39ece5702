#include "win32/hotkeys.h"

#include "hotkeys/registry.h"
#include "hotkeys/typing.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <thread>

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
        if (judgeKeyPress(hookHistory, key->time, repeat, claimed, claimed && modifierHeld())) {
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
    ready->store(true);
    if (hook) {
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        ::UnhookWindowsHookEx(hook);
    }
    running = false;
}

void startHook()
{
    if (hookThread.joinable()) return;
    std::atomic<bool> ready{false};
    keyDown.fill(false);
    retypedDown.fill(false);
    hookHistory = TypingHistory{};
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
    if (registry().heldIds().empty()) stopHook();
}

void releaseAll()
{
    for (const int id : registry().heldIds()) registry().remove(id);
    stopHook();
}

HWND targetLabel() { return target; }

bool hookRunning() { return running.load(); }

}  // namespace hotkeys
