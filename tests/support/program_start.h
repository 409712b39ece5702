#pragma once

// Start-up as the program does it, for the window tests.

#include "ui/startup.h"

#include <QApplication>

namespace test_support {

// What runProgram does before it creates the main window, on the test's
// own QApplication: its identity and light style, the program-wide values
// at their start and the symbol table loaded. Tests that leave the style
// alone call startProgramState alone.
inline void startLikeTheProgram()
{
    prepareApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
    startProgramState();
}

}  // namespace test_support
