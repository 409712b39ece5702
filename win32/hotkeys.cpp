#include "win32/hotkeys.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace hotkeys {

namespace {

// Marks the keys the hook types again, so it lets them pass.
constexpr ULONG_PTR retypedMark = 0x51554F42;  // "QUOB"

// Application hot key ids run from 1 to 0xBFFF.
constexpr int lastId = 0xBFFF;

struct Claim {
    int id = 0;
    HWND owner = nullptr;
    int keyCode = 0;
};

std::mutex claimsMutex;
std::vector<Claim> claims;  // window thread only, under claimsMutex for the hook's count
int lastGivenId = 0;
HWND target = nullptr;

// Per virtual-key code: how many claims hold it (read by the hook thread).
std::array<std::atomic<int>, 256> claimedKeys{};

// The hook thread and its state; the hook state is touched by that thread
// alone.
std::thread hookThread;
std::atomic<DWORD> hookThreadId{0};
std::atomic<bool> running{false};
std::array<bool, 256> keyDown{};
std::array<bool, 256> retypedDown{};
bool hasPreviousPress = false;
DWORD previousPressMs = 0;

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
        const bool typed = claimedKeys[keyCode].load() > 0 && !modifierHeld() &&
                           isTypedData(key->time, repeat, hasPreviousPress, previousPressMs);
        if (!repeat) {
            hasPreviousPress = true;
            previousPressMs = key->time;
        }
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
    hasPreviousPress = false;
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

bool isTypedData(std::uint32_t timeMs, bool repeat, bool hasPrevious, std::uint32_t previousMs)
{
    if (repeat || !hasPrevious) return false;
    // Unsigned difference: right across the wrap of the clock.
    return timeMs - previousMs <= typingGapMs;
}

int nextFreeId(int previous, const std::vector<int>& held)
{
    int id = previous;
    for (int tried = 0; tried < lastId; ++tried) {
        id = id >= lastId || id < 0 ? 1 : id + 1;
        if (std::find(held.begin(), held.end(), id) == held.end()) return id;
    }
    return 0;
}

int registerHotKey(HWND owner, HWND targetLabelWindow, int modifierCode, int keyCode)
{
    target = targetLabelWindow;
    std::vector<int> held;
    for (const Claim& claim : claims) held.push_back(claim.id);
    const int id = nextFreeId(lastGivenId, held);
    if (id == 0) return 0;
    if (!::RegisterHotKey(owner, id, static_cast<UINT>(modifierCode), static_cast<UINT>(keyCode))) return 0;
    lastGivenId = id;
    {
        std::lock_guard lock(claimsMutex);
        claims.push_back(Claim{id, owner, keyCode & 0xff});
    }
    claimedKeys[static_cast<std::size_t>(keyCode & 0xff)] += 1;
    startHook();
    return id;
}

void releaseHotKey(int id)
{
    if (id == 0) return;
    bool none = false;
    {
        std::lock_guard lock(claimsMutex);
        for (auto claim = claims.begin(); claim != claims.end(); ++claim) {
            if (claim->id != id) continue;
            ::UnregisterHotKey(claim->owner, id);
            claimedKeys[static_cast<std::size_t>(claim->keyCode)] -= 1;
            claims.erase(claim);
            break;
        }
        none = claims.empty();
    }
    if (none) stopHook();
}

void releaseAll()
{
    std::vector<int> ids;
    {
        std::lock_guard lock(claimsMutex);
        for (const Claim& claim : claims) ids.push_back(claim.id);
    }
    for (int id : ids) releaseHotKey(id);
    stopHook();
}

HWND targetLabel() { return target; }

bool hookRunning() { return running.load(); }

}  // namespace hotkeys
