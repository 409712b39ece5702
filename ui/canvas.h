#pragma once

#include "base/text.h"
#include "render/color.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

// The drawing surface of a window. Painting replaces pixels (no
// antialiasing, no blending for rectangles); every operation works in whole
// pixels of the widget's own coordinates. The canvas keeps what was painted
// in an image and repaints from it, so covering or minimising the window
// loses nothing; only clear() blanks it.
//
// The image is held in device pixels, at the widget's device pixel ratio,
// fractional ones included: a pixel of the canvas at 150 % is 1.5 device
// pixels, and a rectangle covers the device pixels between its edges times
// the ratio, rounded down. devicePixels() paints on the device pixels
// themselves, where the drawing routine lays the bars of a barcode.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    // The canvas in device pixels: sizes, ratio and the two rectangle
    // operations, with the canvas's brush. For one drawing: valid until the
    // canvas is resized or shown at another ratio.
    class DevicePixels {
    public:
        // The canvas's width and height times the ratio, rounded down.
        int width() const;
        int height() const;
        // Device pixels per pixel of the canvas.
        double ratio() const;
        void setBrushColor(Rgb color) { canvas_->setBrushColor(color); }
        // As the canvas's own, with an outline of one device pixel.
        void drawRectangle(int left, int top, int right, int bottom);
        void fillRectangle(int left, int top, int right, int bottom);

    private:
        friend class Canvas;
        explicit DevicePixels(Canvas& canvas) : canvas_(&canvas) {}
        Canvas* canvas_;
    };
    DevicePixels devicePixels();

    // width() and height() are QWidget's: the size of the drawing area.

    void setBrushColor(Rgb color);
    Rgb brushColor() const { return brushColor_; }

    // Fills everything with the background colour; the text position
    // returns to (0, 0). The accessible name becomes empty: a blank canvas
    // tells assistive tools nothing. Whoever draws on it names it after what
    // it shows (setAccessibleName), the text of a barcode or a refusal.
    void clear();

    // Outline with the one-pixel black pen along the inside of the edges,
    // inside filled with the brush. Corners may come in either order.
    void drawRectangle(int left, int top, int right, int bottom);

    // Brush only; an empty rectangle is widened to one column or row.
    void fillRectangle(int left, int top, int right, int bottom);

    // Writes text at the text position, one line per CR LF, CR or LF, and
    // moves the position below it (line height + 2 per line).
    void writeLine(const Text& text);

    QPoint textPosition() const { return textPosition_; }
    QColor backgroundColor() const;

    // What the canvas shows, in device pixels (its devicePixelRatio() is
    // the ratio).
    QImage image() const;

signals:
    // The canvas is shown at another device pixel ratio now (its window went
    // to a screen of another scale). It keeps showing what it showed,
    // stretched to the new ratio, until its owner draws it again.
    void devicePixelRatioChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double currentRatio() const;
    // Makes the image match the widget's size and ratio; true when it had to
    // change its ratio.
    bool ensureImage();
    // Tells the owner of a change of ratio since the last clear(), once.
    void reportRatioChange();
    // Fills left <= x < right, top <= y < bottom (logical pixels) with
    // color, clipped to the image; ensureImage() must have run.
    void fill(long long left, long long top, long long right, long long bottom, QRgb color);
    // The same in device pixels.
    void fillDevice(long long left, long long top, long long right, long long bottom, QRgb color);
    // drawRectangle in device pixels: a one-device-pixel outline in black
    // around the brush.
    void drawDeviceRectangle(long long left, long long top, long long right, long long bottom);
    // Asks for a repaint of the part of the rectangle inside the widget.
    void updateArea(long long left, long long top, long long right, long long bottom);
    // The same for a rectangle in device pixels.
    void updateDeviceArea(long long left, long long top, long long right, long long bottom);

    QImage image_;
    bool ratioChangePending_ = false;
    bool reportingRatioChange_ = false;
    Rgb brushColor_ = white;
    QPoint textPosition_{0, 0};
};
