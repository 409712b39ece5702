/*
 * Builds the fatal error report and hands it to one replaceable handler, which starts out writing
 * to standard error. fatalError calls whichever handler is set and exits with -1 itself if that
 * handler returns.
 */
#include "base/fatal_error.h"

#include "base/messages.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Until the program installs its message box: the report on standard error.
void writeToStandardError(int code, const std::string& message)
{
    writeFatalErrorText(fatalErrorText(code, message));
    std::exit(-1);
}

FatalErrorHandler currentHandler = writeToStandardError;

}  // namespace

// A null handler brings back the standard-error default, so currentHandler is never null.
void setFatalErrorHandler(FatalErrorHandler handler) { currentHandler = handler ? handler : writeToStandardError; }

void fatalError(int code, const std::string& message)
{
    currentHandler(code, message);
    // Reached only if the handler returns, which keeps the [[noreturn]] promise.
    std::exit(-1);
}

void writeFatalErrorText(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputs("\r\n", stderr);
    std::fflush(stderr);
}

std::string fatalErrorText(int code, const std::string& message)
{
    std::string text = messages::runtimeError;
    // Code 0 and an empty message each leave out their line, so fatalError(0, "") reports just the
    // first line.
    if (code != 0) {
        text += "\r\n";
        text += messages::errorCodeLabel;
        text += std::to_string(code);
    }
    if (!message.empty()) {
        text += "\r\n";
        text += messages::errorMessageLabel;
        text += message;
    }
    return text;
}

std::string allocationFailedMessage(std::size_t bytes)
{
    return messages::allocationFailedBefore + std::to_string(bytes) + messages::allocationFailedAfter;
}

void outOfMemory(std::size_t bytes) { fatalError(0, allocationFailedMessage(bytes)); }
