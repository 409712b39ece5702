/*
 * Derives the windows' face colour, a brush of it, and GUI fonts from the system. makeGuiFont
 * starts from defaultGuiFont, which is brought back to 96 DPI so that only the target DPI applies.
 */
#include "win32/system_look.h"

#include "win32/dpi_scale.h"

COLORREF faceColor()
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Brightness with the 299/587/114 weights in thousandths: a dark face RGB(32,32,32) gives 32,
    // below 192, so the light grey is used.
    const int light = (GetRValue(face) * 299 + GetGValue(face) * 587 + GetBValue(face) * 114) / 1000;
    return light >= 192 ? face : RGB(240, 240, 240);
}

HBRUSH faceBrush()
{
    // Made on the first call only; the static Brush keeps the handle for the program's life.
    static const Brush brush(::CreateSolidBrush(faceColor()));
    return brush.get();
}

HBRUSH whiteBrush() { return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)); }

int systemDpi()
{
    const WindowDc screen;
    const int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    // A failed read falls back to 96, so MulDiv never divides by zero.
    return dpi > 0 ? dpi : 96;
}

LOGFONTW defaultGuiFont()
{
    LOGFONTW face{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    if (face.lfHeight == 0) face.lfHeight = -11;
    // The stock font is made for the system's DPI: back to 96 DPI, so the
    // scale applies once.
    face.lfHeight = ::MulDiv(face.lfHeight, 96, systemDpi());
    // Scaling down can round a small height to 0, so the fallback is set again.
    if (face.lfHeight == 0) face.lfHeight = -11;
    face.lfWidth = 0;
    return face;
}

Font makeGuiFont(int characterHeight, bool bold, int dpi, BYTE quality)
{
    LOGFONTW face = defaultGuiFont();
    face.lfHeight = scaledFontHeight(characterHeight > 0 ? -characterHeight : face.lfHeight, dpi);
    face.lfWidth = 0;
    face.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    face.lfCharSet = GB2312_CHARSET;
    face.lfQuality = quality;
    return Font(::CreateFontIndirectW(&face));
}
