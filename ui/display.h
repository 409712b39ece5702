#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

// Which of Qt's platforms the program runs on in a Wayland session, and the
// one line it logs when that platform cannot draw the barcode exactly.
//
// Qt 6.5 and later draw a native Wayland window at the output's own scale
// (fractional scaling), so a module is a whole number of screen pixels at
// 125 % too. Through XWayland the desktop enlarges the X window by the
// scale, and Qt 6.4 draws natively at the scale rounded up, which the desktop
// shrinks: at a scale that is not whole, long barcodes stop scanning either
// way. With Qt 6.4 the program stays on XWayland, where the X11 key grabs
// serve X11 windows.
Q_DECLARE_LOGGING_CATEGORY(displayLog)

namespace display {

// What start-up knows before Qt's platform is chosen.
struct Session {
    bool wayland = false;        // WAYLAND_DISPLAY is set
    bool x11 = false;            // DISPLAY is set
    bool platformAsked = false;  // QT_QPA_PLATFORM is set
    int qtMajor = 0;             // the Qt the program runs with
    int qtMinor = 0;
};

// The platforms to ask Qt for, in QT_QPA_PLATFORM's form, or nothing to
// leave Qt's own choice.
QByteArray platformFor(const Session& session);

// What runs, once QApplication exists.
struct Running {
    bool wayland = false;        // WAYLAND_DISPLAY is set
    QString platform;            // QGuiApplication::platformName()
    QByteArray asked;            // QT_QPA_PLATFORM as the user set it, if at all
    bool waylandPlugin = false;  // Qt's Wayland plugin is installed
    int qtMajor = 0;
    int qtMinor = 0;
};

// The line to log about it, or nothing when the barcode is drawn at the
// desktop's own scale (or no Wayland session is involved).
QString notice(const Running& running);

// Before QApplication exists: asks Qt for the platform of platformFor.
void choosePlatform();

// Once QApplication exists: logs notice() under quobix.display, if any.
void reportPlatform();

}  // namespace display
