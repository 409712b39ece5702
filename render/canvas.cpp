#include "render/canvas.h"

#include "render/gbk.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QColor toQColor(Rgb color)
{
    return QColor(color.red, color.green, color.blue);
}

// Lines of a GBK text split at CR LF, CR alone or LF alone. A trail byte is
// never CR or LF in GBK, so a byte scan is safe.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QApplication::font());
}

QColor Canvas::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

QImage Canvas::image() const
{
    const_cast<Canvas*>(this)->ensureImage();
    return image_;
}

void Canvas::ensureImage()
{
    // The scale is a whole number (the program rounds scale factors), so a
    // module of n pixels is n * scale device pixels, every one of them.
    const qreal ratio = std::max<qreal>(1, std::round(devicePixelRatioF()));
    const QSize deviceSize(width() * static_cast<int>(ratio), height() * static_cast<int>(ratio));
    if (!image_.isNull() && image_.size() == deviceSize && image_.devicePixelRatio() == ratio) return;

    QImage fresh(deviceSize, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    fresh.fill(backgroundColor());
    if (!image_.isNull()) {
        QPainter painter(&fresh);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPoint(0, 0), image_);
    }
    image_ = std::move(fresh);
}

void Canvas::fill(int left, int top, int right, int bottom, const QColor& color)
{
    if (right <= left || bottom <= top) return;
    ensureImage();
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(left, top, right - left, bottom - top), color);
}

void Canvas::setBrushColor(Rgb color)
{
    brushColor_ = color;
}

void Canvas::clear()
{
    ensureImage();
    image_.fill(backgroundColor());
    textPosition_ = QPoint(0, 0);
    update();
}

void Canvas::drawRectangle(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    const QColor pen = toQColor(black);
    fill(left + 1, top + 1, right - 1, bottom - 1, toQColor(brushColor_));
    fill(left, top, right, top + 1, pen);
    fill(left, bottom - 1, right, bottom, pen);
    fill(left, top, left + 1, bottom, pen);
    fill(right - 1, top, right, bottom, pen);
    update(QRect(left, top, right - left, bottom - top));
}

void Canvas::fillRectangle(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right == left) right = left + 1;
    if (bottom == top) bottom = top + 1;
    fill(left, top, right, bottom, toQColor(brushColor_));
    update(QRect(left, top, right - left, bottom - top));
}

void Canvas::writeLine(const Text& text)
{
    ensureImage();
    const QFontMetrics metrics(font());
    QPainter painter(&image_);
    painter.setFont(font());
    painter.setPen(toQColor(black));
    int x = textPosition_.x();
    int y = textPosition_.y();
    // A line's height is the font's line height; an empty line takes the
    // height of "W", which in one font is the same.
    const int lineHeight = metrics.height();
    for (std::string_view line : linesOf(text)) {
        if (!line.empty()) painter.drawText(QPoint(x, y + metrics.ascent()), fromGbk(line));
        y += lineHeight + 2;
    }
    textPosition_ = QPoint(x, y);
    update();
}

void Canvas::paintEvent(QPaintEvent* event)
{
    ensureImage();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(event->rect(), image_, QRectF(event->rect().topLeft() * image_.devicePixelRatio(),
                                                     event->rect().size() * image_.devicePixelRatio()));
}
