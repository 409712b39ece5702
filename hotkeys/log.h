#pragma once

#include <QLoggingCategory>

// The hot key facility's log: the backends chosen, and which of them
// claimed, refused or let go of each key. Warnings show by default; the rest
// with QT_LOGGING_RULES="quobix.hotkeys.info=true".
Q_DECLARE_LOGGING_CATEGORY(hotkeysLog)
