#pragma once

#include "app/startup.h"

#include <QString>

class QApplication;

// Before QApplication exists: the desktop's scale kept as it is (the canvas
// lays every module on whole device pixels at any ratio), and on a Wayland
// session the platform of display::choosePlatform.
void prepareEnvironment();

// Program identity and the light colour scheme for every window and dialog,
// whatever the desktop theme: captions stay readable and the bars stay black
// on a light canvas, which is what a scanner needs.
void prepareApplication(QApplication& application);

// Qt's own texts (message box and file dialog buttons, the dialog's labels
// and title) in Chinese whatever the locale, like the program's own texts:
// Qt's qtbase translation for zh_CN, from `folder` or, when that is empty,
// Qt's translations folder. Returns false, and changes nothing, when the
// file is missing or unreadable: the texts stay Qt's English ones.
bool installQtTranslation(QApplication& application, const QString& folder = QString());

// The fatal error box (app/startup.h) as a Qt message box.
void installFatalErrorBox();

// Start-up to the end of the message loop; returns the exit code.
int runProgram(int argc, char* argv[]);
