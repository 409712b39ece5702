#pragma once

// The system's look as the windows take it: the face colour of windows,
// labels and canvases, and the default GUI font at a monitor's DPI.

#include "win32/gdi.h"
#include "win32/win32_api.h"

// The light face colour of windows, labels and canvases: the system's
// colour of dialog faces, or a light grey when the system's is dark (the
// quiet zone of a barcode must be light).
COLORREF faceColor();

// A brush of faceColor, made once and kept for the program's life.
HBRUSH faceBrush();

// The system's white brush, for the edit boxes.
HBRUSH whiteBrush();

// The system's DPI: that of the primary monitor when the user logged on.
int systemDpi();

// The default GUI font of the system as it would be at 96 DPI.
LOGFONTW defaultGuiFont();

// The default GUI font's face with the Chinese glyphs of the program's texts,
// at a character height of `characterHeight` layout pixels (0: the font's
// own height), bold or not, at its real size for `dpi`.
Font makeGuiFont(int characterHeight, bool bold, int dpi, BYTE quality = DEFAULT_QUALITY);
