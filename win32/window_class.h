#pragma once

// The one way this program registers a window class and finds the object a
// window of it was made for.

#include "win32/win32_api.h"

// Registers `className` with `procedure`, the arrow cursor, the program's
// icon and `background` (null: the window paints all of itself). A class
// registered already counts as registered.
bool registerWindowClass(const wchar_t* className, WNDPROC procedure, HBRUSH background);

// The object a window was created for (the last argument of CreateWindowExW),
// kept in its user data from WM_NCCREATE on; null for the messages before,
// and once unbound.
template <typename Object>
Object* objectOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Object*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window's messages reach its object no more.
inline void unbindObject(HWND window) { ::SetWindowLongPtrW(window, GWLP_USERDATA, 0); }
