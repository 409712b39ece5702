/*
 * Builds and styles the Qt widgets of fixed-layout windows from the layout tables.
 * setUpFixedWindow fixes a window's flags and client size. createControl makes each control as a
 * child of the window and hands it to applyRow, which sets its geometry, caption and state and, by
 * kind, calls styleLabel or styleEditBox. centreOnScreen places a window by its outer size, and
 * showDrawing redraws a canvas and names it after what it shows.
 */
#include "ui/layout.h"

#include "ui/canvas.h"
#include "ui/gbk.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <limits>

namespace layout {

void setUpFixedWindow(QWidget& window, const WindowLayout& layout)
{
    window.setObjectName(QString::fromLatin1(layout.name));
    window.setWindowTitle(fromGbk(layout.title));
    // CustomizeWindowHint makes only the listed buttons appear, so leaving out the maximise hint
    // removes that button.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(clientSize(layout));
}

void centreOnScreen(QWidget& window)
{
    // A window not yet on a screen falls back to the primary one; with neither, the window is left
    // where it is.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect whole = screen->geometry();
    // The outer size adds the frame: with frame f and title bar t, a 400 by 300 client becomes
    // 400+2f by 300+t+f.
    const QSize outer = outerSize(window.size());
    const ScreenPoint at =
        centredOnScreen(outer.width(), outer.height(), {whole.x(), whole.y(), whole.width(), whole.height()});
    // move() places the frame's top-left corner.
    window.move(at.x, at.y);
}

void showDrawing(Canvas& canvas, const WindowLayout& window, const CanvasDrawing& drawing)
{
    // redrawCanvas paints and returns GBK text, which becomes the canvas's accessible name.
    canvas.setAccessibleName(fromGbk(redrawCanvas(canvas, window, drawing)));
}

void styleLabel(QLabel& label, int characterHeight, bool bold, const QColor& textColor, Qt::Alignment alignment)
{
    QFont font = QApplication::font();
    font.setPixelSize(characterHeight);
    font.setBold(bold);
    label.setFont(font);
    QPalette palette = label.palette();
    // All three colour groups get the colour, so the label keeps it when its window is inactive or
    // it is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, textColor);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(false);
    label.setAlignment(alignment | Qt::AlignVCenter);
}

void styleEditBox(QWidget& editBox)
{
    QPalette palette = editBox.palette();
    // Text and Base are set in every group, so a disabled box stays black on white instead of
    // turning grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    editBox.setPalette(palette);
}

namespace {

QColor toQColor(Rgb color) { return QColor(color.red, color.green, color.blue); }

Qt::Alignment toQtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::centre: return Qt::AlignHCenter;
    case TextAlignment::right: return Qt::AlignRight;
    case TextAlignment::left: break;
    }
    return Qt::AlignLeft;
}

}  // namespace

void applyRow(QWidget& control, const ControlLayout& row)
{
    control.setObjectName(fromGbk(row.name));
    control.setGeometry(row.x, row.y, row.width, row.height);
    const QString caption = fromGbk(row.caption);
    switch (row.kind) {
    case ControlKind::label: {
        // The static casts hold only if the widget was made of the row's kind, as createControl
        // makes it.
        auto& label = static_cast<QLabel&>(control);
        label.setText(caption);
        styleLabel(label, row.fontHeight, row.bold, toQColor(row.textColor), toQtAlignment(row.alignment));
        break;
    }
    case ControlKind::pushButton: static_cast<QPushButton&>(control).setText(caption); break;
    case ControlKind::radioButton: {
        auto& radio = static_cast<QRadioButton&>(control);
        radio.setText(caption);
        radio.setChecked(row.checked);
        break;
    }
    case ControlKind::checkBox: {
        auto& box = static_cast<QCheckBox&>(control);
        box.setText(caption);
        box.setChecked(row.checked);
        break;
    }
    case ControlKind::editBox: {
        auto& edit = static_cast<QLineEdit&>(control);
        edit.setText(caption);
        edit.setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
        styleEditBox(edit);
        break;
    }
    case ControlKind::canvas:
    case ControlKind::openFileDialog: break;
    }
    // Only false values are applied: a row marked visible or enabled never shows or enables a
    // control that was hidden or disabled before.
    if (!row.visible) control.setVisible(false);
    if (!row.enabled) control.setEnabled(false);
}

QWidget* createControl(QWidget& window, const ControlLayout& row)
{
    QWidget* control = nullptr;
    switch (row.kind) {
    case ControlKind::label: control = new QLabel(&window); break;
    case ControlKind::pushButton: control = new QPushButton(&window); break;
    case ControlKind::radioButton: control = new QRadioButton(&window); break;
    case ControlKind::checkBox: control = new QCheckBox(&window); break;
    case ControlKind::editBox: control = new QLineEdit(&window); break;
    case ControlKind::canvas: control = new Canvas(&window); break;
    // Returns before applyRow, as there is no widget to style.
    case ControlKind::openFileDialog: return nullptr;
    }
    applyRow(*control, row);
    return control;
}

}  // namespace layout
