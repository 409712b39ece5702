#include "ui/canvas.h"

#include "render/device_pixels.h"
#include "render/rectangle.h"
#include "render/text_lines.h"
#include "ui/gbk.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace {

QColor toQColor(Rgb color) { return QColor(color.red, color.green, color.blue); }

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

double Canvas::currentRatio() const
{
    const double ratio = devicePixelRatioF();
    return ratio > 0 ? ratio : 1;
}

bool Canvas::ensureImage()
{
    const double ratio = currentRatio();
    const QSize deviceSize(toDevicePixels(width(), ratio), toDevicePixels(height(), ratio));
    if (!image_.isNull() && image_.size() == deviceSize && image_.devicePixelRatio() == ratio) return false;

    QImage fresh(deviceSize, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    fresh.fill(backgroundColor());
    const bool ratioChanged = !image_.isNull() && image_.devicePixelRatio() != ratio;
    if (!image_.isNull()) {
        // Kept as it was, stretched, until the owner draws anew.
        QPainter painter(&fresh);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPoint(0, 0), image_);
    }
    image_ = std::move(fresh);
    if (ratioChanged) ratioChangePending_ = true;
    return ratioChanged;
}

void Canvas::reportRatioChange()
{
    ensureImage();
    if (!ratioChangePending_ || reportingRatioChange_) return;
    ratioChangePending_ = false;
    reportingRatioChange_ = true;
    emit devicePixelRatioChanged();
    reportingRatioChange_ = false;
}

bool Canvas::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A window that goes to another screen tells its widgets so; the ratio
    // may have changed with it.
    if (event->type() == QEvent::ScreenChangeInternal) reportRatioChange();
    return handled;
}

Canvas::DevicePixels Canvas::devicePixels()
{
    ensureImage();
    return DevicePixels(*this);
}

// devicePixels() has made the image ready; the view lives for one drawing,
// so its operations do not ask the widget for its ratio again.
int Canvas::DevicePixels::width() const { return canvas_->image_.width(); }

int Canvas::DevicePixels::height() const { return canvas_->image_.height(); }

double Canvas::DevicePixels::ratio() const { return canvas_->image_.devicePixelRatio(); }

void Canvas::DevicePixels::drawRectangle(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    canvas_->drawDeviceRectangle(left, top, right, bottom);
    canvas_->updateDeviceArea(left, top, right, bottom);
}

void Canvas::DevicePixels::fillRectangle(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const long long l = left, t = top;
    const long long r = right == left ? l + 1 : right;
    const long long b = bottom == top ? t + 1 : bottom;
    canvas_->fillDevice(l, t, r, b, toQColor(canvas_->brushColor_).rgb());
    canvas_->updateDeviceArea(l, t, r, b);
}

void Canvas::fill(long long left, long long top, long long right, long long bottom, QRgb color)
{
    const double ratio = image_.devicePixelRatio();
    fillDevice(toDevicePixels(left, ratio), toDevicePixels(top, ratio), toDevicePixels(right, ratio),
               toDevicePixels(bottom, ratio), color);
}

void Canvas::fillDevice(long long left, long long top, long long right, long long bottom, QRgb color)
{
    // Written straight into the image rows rather than through a QPainter:
    // the longest text is about a thousand small fills, and a painter per
    // fill costs more than the fills. The pixels are the same, a plain
    // replacement.
    const long long x1 = std::clamp<long long>(left, 0, image_.width());
    const long long x2 = std::clamp<long long>(right, 0, image_.width());
    const long long y1 = std::clamp<long long>(top, 0, image_.height());
    const long long y2 = std::clamp<long long>(bottom, 0, image_.height());
    if (x1 >= x2 || y1 >= y2) return;
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (long long y = y1; y < y2; ++y) {
        QRgb* const row = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(row + x1, row + x2, color);
    }
}

void Canvas::drawDeviceRectangle(long long left, long long top, long long right, long long bottom)
{
    const QRgb pen = toQColor(black).rgb();
    fillDevice(left + 1, top + 1, right - 1, bottom - 1, toQColor(brushColor_).rgb());
    fillDevice(left, top, right, top + 1, pen);
    fillDevice(left, bottom - 1, right, bottom, pen);
    fillDevice(left, top, left + 1, bottom, pen);
    fillDevice(right - 1, top, right, bottom, pen);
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

void Canvas::updateDeviceArea(long long left, long long top, long long right, long long bottom)
{
    // The pixels of the canvas that the device rectangle touches.
    const double ratio = image_.devicePixelRatio();
    if (ratio == 1) return updateArea(left, top, right, bottom);
    auto down = [ratio](long long device) {
        return static_cast<long long>(std::floor(static_cast<double>(device) / ratio));
    };
    auto up = [ratio](long long device) {
        return static_cast<long long>(std::ceil(static_cast<double>(device) / ratio));
    };
    updateArea(down(left), down(top), up(right), up(bottom));
}

void Canvas::setBrushColor(Rgb color) { brushColor_ = color; }

void Canvas::clear()
{
    ensureImage();
    // Whoever clears draws anew, at the ratio of now.
    ratioChangePending_ = false;
    image_.fill(backgroundColor());
    textPosition_ = QPoint(0, 0);
    setAccessibleName(QString());
    update();
}

void Canvas::drawRectangle(int left, int top, int right, int bottom)
{
    OutlinedArea area;
    if (!outlinedArea(left, top, right, bottom, area)) return;
    ensureImage();
    fill(area.inside.left, area.inside.top, area.inside.right, area.inside.bottom, toQColor(brushColor_).rgb());
    const QRgb pen = toQColor(black).rgb();
    for (const PixelArea& edge : area.pen) fill(edge.left, edge.top, edge.right, edge.bottom, pen);
    updateArea(area.whole.left, area.whole.top, area.whole.right, area.whole.bottom);
}

void Canvas::fillRectangle(int left, int top, int right, int bottom)
{
    const PixelArea area = filledArea(left, top, right, bottom);
    ensureImage();
    fill(area.left, area.top, area.right, area.bottom, toQColor(brushColor_).rgb());
    updateArea(area.left, area.top, area.right, area.bottom);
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
    for (std::string_view line : textLines(text)) {
        if (!line.empty()) painter.drawText(QPoint(x, y + metrics.ascent()), fromGbk(line));
        y += lineHeight + 2;
    }
    textPosition_ = QPoint(x, y);
    update();
}

void Canvas::paintEvent(QPaintEvent* event)
{
    reportRatioChange();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The image is as many device pixels as the widget covers, rounded
    // down; a device column or row it leaves over shows the background.
    const QSizeF covered = QSizeF(image_.size()) / image_.devicePixelRatio();
    if (covered.width() < width() || covered.height() < height()) painter.fillRect(event->rect(), backgroundColor());
    painter.drawImage(QPointF(0, 0), image_);
}
