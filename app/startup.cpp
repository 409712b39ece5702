#include "app/startup.h"

#include "app/globals.h"
#include "app/texts.h"
#include "base/fatal_error.h"
#include "symbology/symbol_table.h"

#include <cstdlib>
#include <string>

namespace {

// The box and the end a fatal error report goes to: copies, since a report
// may come after the front end that installed them has returned.
std::function<void(const Text& text)> fatalErrorBox;
std::function<void()> endProcess;

void reportFatalError(int code, const std::string& message)
{
    const std::string text = fatalErrorText(code, message);
    writeFatalErrorText(text);
    if (fatalErrorBox) fatalErrorBox(text);
    if (endProcess) endProcess();
    std::exit(-1);
}

}  // namespace

void installFatalErrorBox(const ProgramFrontEnd& frontEnd)
{
    fatalErrorBox = frontEnd.showFatalErrorBox;
    endProcess = frontEnd.endProcess;
    setFatalErrorHandler(reportFatalError);
}

void startProgramState()
{
    initGlobals();
    static const bool releasedAtExit = std::atexit(releaseGlobals) == 0;
    (void)releasedAtExit;
    loadSymbolTable();
}

int startProgram(const ProgramFrontEnd& frontEnd)
{
    installFatalErrorBox(frontEnd);
    startProgramState();
    if (!frontEnd.openMainWindow()) fatalError(0, messages::mainWindowFailed);
    // A file given on the command line, as the desktop's Open with gives it.
    if (!frontEnd.arguments.empty() && frontEnd.openFileInBatchWindow)
        frontEnd.openFileInBatchWindow(frontEnd.arguments.front());
    // Ends when the last window has closed: closing the main window while
    // the batch window is open keeps the program running.
    frontEnd.runMessageLoop();
    return 0;
}
