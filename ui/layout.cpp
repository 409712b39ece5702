#include "ui/layout.h"

#include <QApplication>
#include <QScreen>

namespace layout {

void setUpFixedWindow(QWidget& window, QSize clientSize)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(clientSize);
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect whole = screen->geometry();
    const QSize outer = outerSize(window.size());
    // move() places the frame's top-left corner.
    window.move(whole.x() + (whole.width() - outer.width()) / 2, whole.y() + (whole.height() - outer.height()) / 2);
}

void styleLabel(QLabel& label, int characterHeight, bool bold, const QColor& textColor, Qt::Alignment alignment)
{
    QFont font = QApplication::font();
    font.setPixelSize(characterHeight);
    font.setBold(bold);
    label.setFont(font);
    QPalette palette = label.palette();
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
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    editBox.setPalette(palette);
}

}  // namespace layout
