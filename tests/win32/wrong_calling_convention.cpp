// Not part of any program: a window procedure without CALLBACK, cast to the
// WNDPROC the system calls. It compiles with GCC's warnings as errors; the
// cast check of the 32-bit build must refuse it.
#include <windows.h>

namespace {

LRESULT cdeclProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

WNDPROC castProcedure() { return reinterpret_cast<WNDPROC>(cdeclProcedure); }
