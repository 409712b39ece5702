#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSize>
#include <QWidget>

// Helpers shared by the two fixed-layout windows.
namespace layout {

// The layouts give outer sizes for a frame of 8 px at the sides and bottom
// and a 31 px title bar; the windows are built on their client size.
inline constexpr int frameWidth = 8;
inline constexpr int titleBarHeight = 31;

inline QSize outerSize(QSize client)
{
    return QSize(client.width() + 2 * frameWidth, client.height() + titleBarHeight + frameWidth);
}

// A fixed, movable window with a title bar, system menu, minimise and close
// buttons, no maximise button, and its own taskbar entry.
void setUpFixedWindow(QWidget& window, QSize clientSize);

// Centres the window's outer rectangle on the whole screen.
void centreOnScreen(QWidget& window);

// A label on one line, no mnemonics, its own font (character height in
// pixels, bold or not) and text colour, filled with the window background.
void styleLabel(QLabel& label, int characterHeight, bool bold, const QColor& textColor, Qt::Alignment alignment);

// Black text on white, whether the box is enabled or not.
void styleEditBox(QWidget& editBox);

}  // namespace layout
