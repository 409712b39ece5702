#pragma once

class QWidget;

// Between the part of the hot key facility that every platform shares
// (hotkey.cpp: ids, the target label, dispatch) and the one backend that
// CMake picks (hotkey_x11.cpp, hotkey_none.cpp, ...).
namespace hotkeys {

// Implemented by the backend, called on the user-interface thread.

// Whether this session can claim keys system-wide at all.
bool backendSupported();

// Claims the key with these modifiers for ownerWindow (may be null). False
// when the system refuses it now. True when it is granted, or when the
// answer comes later: a backend that binds in the background reports a
// later refusal through refused().
bool backendClaim(QWidget* ownerWindow, int modifierCode, int keyCode);

// Gives a claimed key back; a key not held is ignored.
void backendRelease(int modifierCode, int keyCode);

// Implemented by the shared part, for the backend.

// A press of a claimed key. Safe from any thread: the feedback is raised
// later by the user-interface thread's event loop, also when a modal box
// runs that loop, never inside the caller.
void pressed(int modifierCode, int keyCode);

// The system refuses or takes back a key granted before. Safe from any
// thread; the refusal handler runs on the user-interface thread.
void refused(int modifierCode, int keyCode);

// Every claim has gone with the backend's connection (the application is
// going down): forgets them without releasing anything. User-interface
// thread only.
void claimsGone();

}  // namespace hotkeys
