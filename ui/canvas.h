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
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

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

    // What the canvas shows, in device pixels.
    QImage image() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ensureImage();
    // Fills left <= x < right, top <= y < bottom (logical pixels) with
    // color, clipped to the image; ensureImage() must have run.
    void fill(long long left, long long top, long long right, long long bottom, QRgb color);
    // Asks for a repaint of the part of the rectangle inside the widget.
    void updateArea(long long left, long long top, long long right, long long bottom);

    QImage image_;
    Rgb brushColor_ = white;
    QPoint textPosition_{0, 0};
};
