#pragma once

// The X errors of one connection, caught before they reach the program:
// Xlib hands each error of a connection to the hooks of that connection's
// extensions before its process-wide handler, and the hook of this trap
// takes every error of its connection, so none of them reaches that
// handler (Qt's) or ends the program. Private to the X11 backend.

#include <vector>

// Xlib's own names, declared here so that its macros (None, KeyPress,
// ...) reach no file that includes this one before Qt.
typedef struct _XDisplay Display;

namespace hotkeys {

class X11ErrorTrap {
public:
    // Traps the errors of display from now on. The display closes before
    // the trap goes, which forgets the errors noted for it, those of the
    // closing too.
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Whether X answered any of the requests of these serials with an
    // error; forgets every error noted so far. Requests not yet answered
    // (no XSync since) are not known to have failed.
    bool failed(const std::vector<unsigned long>& serials);

    // Forgets every error noted so far: of requests whose outcome does not
    // matter, so that they fail no later check.
    void forgetErrors();

private:
    Display* display_;
};

}  // namespace hotkeys
