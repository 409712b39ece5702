#include "ui/canvas.h"

#include "ui/gbk.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QColor toQColor(Rgb color) { return QColor(color.red, color.green, color.blue); }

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

// Assistive tools see a canvas as a canvas (a plain widget would be a
// filler), named after what it shows.
QAccessibleInterface* canvasAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("Canvas") || !object || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    static const bool accessibleFactoryInstalled = (QAccessible::installFactory(canvasAccessible), true);
    (void)accessibleFactoryInstalled;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QApplication::font());
}

QColor Canvas::backgroundColor() const { return palette().color(QPalette::Window); }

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

void Canvas::fill(long long left, long long top, long long right, long long bottom, QRgb color)
{
    // Written straight into the image rows rather than through a QPainter:
    // the longest text is about a thousand small fills, and a painter per
    // fill costs more than the fills. The pixels are the same, a plain
    // replacement.
    const long long scale = static_cast<long long>(image_.devicePixelRatio());
    const long long x1 = std::clamp<long long>(left * scale, 0, image_.width());
    const long long x2 = std::clamp<long long>(right * scale, 0, image_.width());
    const long long y1 = std::clamp<long long>(top * scale, 0, image_.height());
    const long long y2 = std::clamp<long long>(bottom * scale, 0, image_.height());
    if (x1 >= x2 || y1 >= y2) return;
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (long long y = y1; y < y2; ++y) {
        QRgb* const row = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(row + x1, row + x2, color);
    }
}

void Canvas::updateArea(long long left, long long top, long long right, long long bottom)
{
    const long long x1 = std::clamp<long long>(left, 0, width());
    const long long x2 = std::clamp<long long>(right, 0, width());
    const long long y1 = std::clamp<long long>(top, 0, height());
    const long long y2 = std::clamp<long long>(bottom, 0, height());
    if (x1 < x2 && y1 < y2) {
        update(QRect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1)));
    }
}

void Canvas::setBrushColor(Rgb color) { brushColor_ = color; }

void Canvas::clear()
{
    ensureImage();
    image_.fill(backgroundColor());
    textPosition_ = QPoint(0, 0);
    setAccessibleName(QString());
    update();
}

void Canvas::drawRectangle(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    ensureImage();
    // The one-pixel pen runs along the inside of the edges, so outline and
    // fill together cover exactly left <= x < right, top <= y < bottom. In
    // 64 bits, as the edges of a rectangle spanning the whole integer range
    // are more than INT_MAX apart.
    const long long l = left, t = top, r = right, b = bottom;
    const QRgb pen = toQColor(black).rgb();
    fill(l + 1, t + 1, r - 1, b - 1, toQColor(brushColor_).rgb());
    fill(l, t, r, t + 1, pen);
    fill(l, b - 1, r, b, pen);
    fill(l, t, l + 1, b, pen);
    fill(r - 1, t, r, b, pen);
    updateArea(l, t, r, b);
}

void Canvas::fillRectangle(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // An empty rectangle still paints one column, one row or one pixel.
    const long long l = left, t = top;
    const long long r = right == left ? l + 1 : right;
    const long long b = bottom == top ? t + 1 : bottom;
    ensureImage();
    fill(l, t, r, b, toQColor(brushColor_).rgb());
    updateArea(l, t, r, b);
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
    painter.drawImage(
        event->rect(), image_,
        QRectF(event->rect().topLeft() * image_.devicePixelRatio(), event->rect().size() * image_.devicePixelRatio()));
}
