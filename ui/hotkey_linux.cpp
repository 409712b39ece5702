// Hot keys on Linux: the backend is chosen when the program runs. A Wayland
// session lets no program grab keys, so there the desktop portal binds them,
// when it offers global shortcuts; an X11 session has the key grabs of the
// X server; anything else claims nothing.

#include "ui/hotkey_backends.h"
#include "ui/hotkey_platform.h"

#include <QString>

namespace {

enum class Backend { none, x11, portal };

bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
}

Backend chosen()
{
    if (waylandSession()) return hotkeys::portal::supported() ? Backend::portal : Backend::none;
#ifdef QUOBIX_HOTKEY_X11
    if (hotkeys::x11::supported()) return Backend::x11;
#endif
    return Backend::none;
}

}  // namespace

bool hotkeys::backendSupported() { return chosen() != Backend::none; }

bool hotkeys::backendClaim(QWidget* ownerWindow, int modifierCode, int keyCode)
{
    switch (chosen()) {
    case Backend::portal: return portal::claim(ownerWindow, modifierCode, keyCode);
#ifdef QUOBIX_HOTKEY_X11
    case Backend::x11: return x11::claim(ownerWindow, modifierCode, keyCode);
#endif
    default: return false;
    }
}

void hotkeys::backendRelease(int modifierCode, int keyCode)
{
    switch (chosen()) {
    case Backend::portal: portal::release(modifierCode, keyCode); break;
#ifdef QUOBIX_HOTKEY_X11
    case Backend::x11: x11::release(modifierCode, keyCode); break;
#endif
    default: break;
    }
}
