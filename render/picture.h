#pragma once

// A barcode as a picture of its own, for the clipboard and for files: the
// symbol exactly as a window draws it, the same modules at the same module
// width in device pixels and bars of the canvas's full height, with a quiet
// zone of light modules on each side, black on white whatever the theme. No
// toolkit: the bytes of each format are made here.

#include "symbology/encoder.h"

#include <string>

// Light modules on each side of the symbol: ISO/IEC 15417 asks for 10. On
// the screen the window around the canvas gives them; a picture of its own
// has to carry them.
inline constexpr int quietZoneModules = 10;

struct BarcodePicture {
    ModuleString modules;
    // Device pixels a module takes across, and the height of the bars: the
    // picture's height. Values below 1 count as 1.
    int moduleWidth = 1;
    int height = 1;

    int width() const;
    int pixelHeight() const;
};

// A PNG file: one-bit greyscale, every row the same.
std::string pngBytes(const BarcodePicture& picture);

// An SVG document in pixel units: a white rectangle the size of the
// picture, then one black rectangle per bar (a run of bar modules), every
// edge on a whole pixel.
std::string svgText(const BarcodePicture& picture);

// A packed device-independent bitmap, as the Windows clipboard takes it
// (CF_DIB): a BITMAPINFOHEADER, then the rows of 24-bit pixels bottom-up,
// each padded to four bytes.
std::string dibBytes(const BarcodePicture& picture);
