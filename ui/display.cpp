#include "ui/display.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QVersionNumber>

Q_LOGGING_CATEGORY(displayLog, "quobix.display", QtInfoMsg)

namespace display {

namespace {

bool drawsFractionalScales(int major, int minor) { return major > 6 || (major == 6 && minor >= 5); }

// QT_QPA_PLATFORM as the user set it, kept before choosePlatform sets it.
QByteArray& userPlatform()
{
    static QByteArray asked;
    return asked;
}

bool hasWaylandPlugin()
{
    QStringList folders = QCoreApplication::libraryPaths();
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) return true;
    }
    return false;
}

void runningQt(int& major, int& minor)
{
    const QVersionNumber version = QLibraryInfo::version();
    major = version.majorVersion();
    minor = version.minorVersion();
}

}  // namespace

QByteArray platformFor(const Session& session)
{
    if (!session.wayland || session.platformAsked) return {};
    // Native at the output's scale; XWayland only when the Wayland plugin is
    // missing or cannot reach the compositor.
    if (drawsFractionalScales(session.qtMajor, session.qtMinor)) return QByteArrayLiteral("wayland;xcb");
    // Natively no better, and XWayland keeps the X11 key grabs.
    if (session.x11) return QByteArrayLiteral("xcb");
    return {};
}

QString notice(const Running& running)
{
    if (!running.wayland || running.platform != QStringLiteral("xcb")) return {};
    QString why;
    if (!running.asked.isEmpty() && !running.asked.startsWith("wayland"))
        why = QStringLiteral("QT_QPA_PLATFORM=%1 asks for it").arg(QString::fromLocal8Bit(running.asked));
    else if (!drawsFractionalScales(running.qtMajor, running.qtMinor))
        why = QStringLiteral("Qt %1.%2 cannot draw a native window at a fractional scale (Qt 6.5 and later can)")
                  .arg(running.qtMajor)
                  .arg(running.qtMinor);
    else if (!running.waylandPlugin)
        why = QStringLiteral("Qt's Wayland plugin is not installed (package qt6-wayland)");
    else
        why = QStringLiteral("Qt's Wayland plugin could not connect to the compositor");
    return QStringLiteral("running through XWayland in a Wayland session: %1. At a scale that is not whole "
                          "(125 %, 150 %, 175 %) the desktop stretches the window and long barcodes may not scan.")
        .arg(why);
}

void choosePlatform()
{
    userPlatform() = qgetenv("QT_QPA_PLATFORM");
    Session session;
    session.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    session.x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    session.platformAsked = !userPlatform().isEmpty();
    runningQt(session.qtMajor, session.qtMinor);
    const QByteArray platform = platformFor(session);
    if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);
}

void reportPlatform()
{
    Running running;
    running.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    running.platform = QGuiApplication::platformName();
    running.asked = userPlatform();
    running.waylandPlugin = hasWaylandPlugin();
    runningQt(running.qtMajor, running.qtMinor);
    const QString line = notice(running);
    if (!line.isEmpty()) qCInfo(displayLog).noquote() << line;
}

}  // namespace display
