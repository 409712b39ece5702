#pragma once

#include <QString>

#include <functional>

class QWidget;
class FeedbackLabel;

// System-wide hot keys. Each press of a claimed key, whatever program has the
// keyboard focus, raises feedback(id, 0) of the facility's target label once,
// on the user-interface thread; the focused program does not get the key.
// Where the backend can tell them apart (X11), presses that are data typed
// by a device, a barcode scanner's spaces, are no hot key presses: they go
// on to the focused program in their place and raise nothing.
//
// Key codes are virtual-key codes: 32 Space, 8 Backspace, 9 Tab, 13 Enter,
// 27 Escape, 33-40 the page, end, home and arrow keys, 45 Insert, 46 Delete,
// '0'-'9', 'A'-'Z', 112-135 F1-F24. Modifier codes: 0 none, or any sum of
// hotKeyAlt, hotKeyControl, hotKeyShift and hotKeyWin.
inline constexpr int hotKeyAlt = 1;
inline constexpr int hotKeyControl = 2;
inline constexpr int hotKeyShift = 4;
inline constexpr int hotKeyWin = 8;

// Claims keyCode with modifierCode for ownerWindow. targetLabel becomes the
// facility's one target, also when the claim is refused. Returns a new id,
// never 0 and never issued before in this run, or 0 when the key is already
// claimed (by this program or another one), is not on the keyboard, or the
// session cannot claim keys at all.
int registerHotKey(QWidget* ownerWindow, FeedbackLabel* targetLabel, int modifierCode, int keyCode);

// Gives the key of that id back to the system; unknown ids and 0 are ignored.
void releaseHotKey(int id);

// Whether this build and session can claim keys system-wide at all.
bool hotKeysSupported();

// Called on the user-interface thread with the id of a granted key that the
// system takes back later: a claim still being decided in the background
// that ends refused, or a key lost afterwards. That id raises no feedback
// any more and its key can be registered again. One handler for the
// process; a new one replaces the old, an empty one stops the calls.
void setHotKeyRefusalHandler(std::function<void(int id)> handler);

// Whether scans typed into other programs can be told here: the keys that go
// to other programs are seen, keyboard by keyboard (X11 with X Input 2.2;
// not in a Wayland session).
bool hotKeysSeeScans();

// The one handler of scans: called on the user-interface thread with the
// text of each scan typed into whatever program has the focus. Scans are
// watched while there is a handler; an empty one stops watching.
void setScanHandler(std::function<void(const QString& text)> handler);
