// Hot keys where this build has no way to claim keys system-wide: every
// registration is refused.

#include "ui/hotkey.h"

int registerHotKey(QWidget*, FeedbackLabel*, int, int)
{
    return 0;
}

void releaseHotKey(int) {}

bool hotKeysSupported()
{
    return false;
}
