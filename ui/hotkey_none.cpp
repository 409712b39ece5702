// Hot keys where this build has no way to claim keys system-wide: every
// registration is refused.

#include "ui/hotkey_platform.h"

bool hotkeys::backendSupported() { return false; }

bool hotkeys::backendClaim(QWidget*, int, int) { return false; }

void hotkeys::backendRelease(int, int) {}
