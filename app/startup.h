#pragma once

// Start-up and the fatal error box, without a toolkit.
//
// How a front end uses it: it readies its toolkit, fills a ProgramFrontEnd
// and hands it to startProgram, which runs start-up in its order and returns
// the exit code once the last window has closed.

#include "base/text.h"

#include <functional>
#include <vector>

// What start-up asks of a front end.
struct ProgramFrontEnd {
    // The fatal error box: title messages::errorTitle, the error icon,
    // `text`, one OK button, modal for the whole program. Returns once OK
    // has been pressed, or at once where no box can be shown.
    std::function<void(const Text& text)> showFatalErrorBox;
    // Optional: ends the process at once with exit code -1, for a front end
    // whose exit() would run what must not run any more. Empty: exit(-1).
    std::function<void()> endProcess;
    // Creates MainWindow from its layout, centred on the screen, and shows
    // it; false when it cannot be made.
    std::function<bool()> openMainWindow;
    // Runs the message loop until the last window of the program has closed.
    std::function<void()> runMessageLoop;
    // The command line's arguments after the program's name and after those
    // the toolkit took, as GBK paths. Empty: today's start.
    std::vector<Text> arguments{};
    // Opens the batch window from the main window and loads the file in it
    // (openFileInBatchWindow, main_window.h). Needed only with arguments.
    std::function<void(const Text& path)> openFileInBatchWindow{};
};

// From now on a fatal error writes its report to standard error, shows it in
// showFatalErrorBox and ends the process with exit code -1 (endProcess).
void installFatalErrorBox(const ProgramFrontEnd& frontEnd);

// The program-wide values at their start and the symbol table loaded, as
// start-up leaves them before the first window: initGlobals, releaseGlobals
// registered to run at exit (once for the process), loadSymbolTable. Called
// again, it starts them over.
void startProgramState();

// Start-up, in this order: the fatal error box installed, the program's
// state started (startProgramState), the main window opened (the fatal error
// 载入启动窗口失败 when it cannot be), the first argument, if any, opened in
// the batch window (a file that does not exist loads as an empty one; any
// further argument is left alone), the message loop. Returns the exit code,
// 0.
int startProgram(const ProgramFrontEnd& frontEnd);
