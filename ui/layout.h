#pragma once

#include "app/canvas_drawing.h"
#include "app/layout.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSize>
#include <QWidget>

class Canvas;

// The fixed-layout windows built with Qt from the layout tables of app/.
namespace layout {

// The layouts give outer sizes for a frame of frameWidth at the sides and
// bottom and a titleBarHeight title bar; the windows are built on their
// client size.
inline QSize outerSize(QSize client)
{
    return QSize(client.width() + 2 * frameWidth, client.height() + titleBarHeight + frameWidth);
}

inline QSize clientSize(const WindowLayout& window) { return QSize(window.clientWidth, window.clientHeight); }

// A fixed, movable window with a title bar, system menu, minimise and close
// buttons, no maximise button, and its own taskbar entry, under the
// layout's name and title.
void setUpFixedWindow(QWidget& window, const WindowLayout& layout);

// Moves the window where centredOnScreen puts its outer rectangle (the
// layout's frame around its client size) on the whole screen it is on.
void centreOnScreen(QWidget& window);

// The one redraw (redrawCanvas) on the canvas of `window`, the canvas named
// after what it shows for assistive tools: nothing, the text of its bars, or
// the refusal written in their place.
void showDrawing(Canvas& canvas, const WindowLayout& window, const CanvasDrawing& drawing);

// A label on one line, no mnemonics, its own font (character height in
// pixels, bold or not) and text colour, filled with the window background.
void styleLabel(QLabel& label, int characterHeight, bool bold, const QColor& textColor, Qt::Alignment alignment);

// Black text on white, whether the box is enabled or not.
void styleEditBox(QWidget& editBox);

// Gives `control` the row's name, place, caption, font, colours and
// initial state. `control` is of the row's kind: a QLabel, QPushButton,
// QRadioButton, QCheckBox, QLineEdit or Canvas.
void applyRow(QWidget& control, const ControlLayout& row);

// A new widget of the row's kind, a child of `window`, with applyRow done;
// rows of the open-file dialog make no widget and give null.
QWidget* createControl(QWidget& window, const ControlLayout& row);

}  // namespace layout
