#pragma once

// A canvas of `width` x `height` pixels shown at `ratio`, without a toolkit:
// what is painted in its own pixels and what in device pixels (through
// devicePixels(), as the drawing routine lays bars) is recorded apart, on
// two recording surfaces.

#include "render/device_pixels.h"
#include "tests/support/recording_surface.h"

namespace test_support {

struct ScaledCanvas {
    ScaledCanvas(int width, int height, double ratio)
        : own(width, height),
          device(toDevicePixels(width, ratio), toDevicePixels(height, ratio)),
          scale(ratio)
    {}

    struct Device {
        ScaledCanvas* canvas;
        int width() const { return canvas->device.width(); }
        int height() const { return canvas->device.height(); }
        double ratio() const { return canvas->scale; }
        void setBrushColor(Rgb color) { canvas->setBrushColor(color); }
        void drawRectangle(int l, int t, int r, int b) { canvas->device.drawRectangle(l, t, r, b); }
        void fillRectangle(int l, int t, int r, int b) { canvas->device.fillRectangle(l, t, r, b); }
    };

    int width() const { return own.width(); }
    int height() const { return own.height(); }
    void setBrushColor(Rgb color)
    {
        own.setBrushColor(color);
        device.setBrushColor(color);
    }
    void drawRectangle(int l, int t, int r, int b) { own.drawRectangle(l, t, r, b); }
    void fillRectangle(int l, int t, int r, int b) { own.fillRectangle(l, t, r, b); }
    void writeLine(const Text& text) { own.writeLine(text); }
    Device devicePixels() { return Device{this}; }

    RecordingSurface own;
    RecordingSurface device;
    double scale;
};

}  // namespace test_support
