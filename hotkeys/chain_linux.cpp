// The chain of hot key backends on Linux. A Wayland session lets no program
// grab keys, so there the desktop portal binds them when it offers global
// shortcuts, and the key grabs of the program's X display (XWayland) are
// the fallback for X11 windows; an X11 session has the key grabs.

#include "hotkeys/backend.h"
#include "hotkeys/backends.h"
#include "hotkeys/log.h"

#include <QString>
#include <QStringList>

namespace {

bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
}

QStringList wantedNames()
{
    // For support and tests: "portal,x11", "x11", "none".
    const QString override = qEnvironmentVariable("QUOBIX_HOTKEY_BACKENDS");
    if (!override.isEmpty()) return override.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (waylandSession()) return {QStringLiteral("portal"), QStringLiteral("x11")};
    return {QStringLiteral("x11")};
}

}  // namespace

std::vector<std::unique_ptr<hotkeys::Backend>> hotkeys::sessionChain()
{
    std::vector<std::unique_ptr<Backend>> chain;
    for (const QString& name : wantedNames()) {
        std::unique_ptr<Backend> backend;
        if (name.trimmed() == QStringLiteral("portal")) backend = openPortalBackend();
#ifdef QUOBIX_HOTKEY_X11
        else if (name.trimmed() == QStringLiteral("x11"))
            backend = openX11Backend();
#endif
        if (backend)
            chain.push_back(std::move(backend));
        else if (name.trimmed() != QStringLiteral("none"))
            qCInfo(hotkeysLog, "no %s backend here", qPrintable(name.trimmed()));
    }
    return chain;
}
