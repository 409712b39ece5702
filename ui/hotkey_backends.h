#pragma once

class QWidget;

// The backends that a Linux build carries side by side; hotkey_linux.cpp
// picks one at run time and answers hotkey_platform.h with it. Each has the
// meaning of the functions there.
namespace hotkeys {

// Key grabs on the X server that Qt talks to.
namespace x11 {
bool supported();
bool claim(QWidget* ownerWindow, int modifierCode, int keyCode);
void release(int modifierCode, int keyCode);
}  // namespace x11

// Global shortcuts of the desktop portal, in Wayland sessions.
namespace portal {
bool supported();
bool claim(QWidget* ownerWindow, int modifierCode, int keyCode);
void release(int modifierCode, int keyCode);
}  // namespace portal

}  // namespace hotkeys
