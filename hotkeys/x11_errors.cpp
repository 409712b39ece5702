#include "hotkeys/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <map>
#include <mutex>

// From X11/Xlibint.h, which defines min and max as macros: the hook of an
// extension of one connection that sees its errors first.
extern "C" int (*XESetError(Display* display, int extension,
                            int (*proc)(Display*, xError*, XExtCodes*, int*)))(Display*, xError*, XExtCodes*, int*);

namespace hotkeys {

namespace {

// The serials of the requests of each trapped connection that X answered
// with an error. The hook has no place for data of its own, so the errors
// are kept by display, for the whole process.
std::mutex errorsMutex;
std::map<Display*, std::vector<unsigned long>> errorsOf;

int noteError(Display* display, xError* error, XExtCodes*, int* returnCode)
{
    const std::lock_guard lock(errorsMutex);
    errorsOf[display].push_back(error->sequenceNumber);
    *returnCode = 0;
    return 1;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display)
{
    if (XExtCodes* codes = XAddExtension(display_)) XESetError(display_, codes->extension, noteError);
}

X11ErrorTrap::~X11ErrorTrap()
{
    const std::lock_guard lock(errorsMutex);
    errorsOf.erase(display_);
}

bool X11ErrorTrap::failed(const std::vector<unsigned long>& serials)
{
    std::vector<unsigned long> errors;
    {
        const std::lock_guard lock(errorsMutex);
        errors.swap(errorsOf[display_]);
    }
    // X numbers requests with their low 16 bits.
    return std::any_of(serials.begin(), serials.end(), [&](unsigned long serial) {
        return std::find(errors.begin(), errors.end(), serial & 0xffff) != errors.end();
    });
}

void X11ErrorTrap::forgetErrors()
{
    const std::lock_guard lock(errorsMutex);
    errorsOf[display_].clear();
}

}  // namespace hotkeys
