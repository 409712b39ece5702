#pragma once

// GBK texts at the boundary of the W functions, converted with code page 936
// explicitly (base/wide_text.h), so the program reads the same on a Windows
// of any language.

#include "base/text.h"
#include "win32/win32_api.h"

#include <string>
#include <string_view>

// The GBK text as UTF-16. Bytes that are no GBK (a lone lead byte) are
// shown as the system shows them rather than dropping the whole text.
std::wstring toWide(std::string_view gbk);

// The caption of a window as GBK.
Text windowTextOf(HWND window);

// The UTF-16 text as GBK, for a text to draw or to compare with a line: a
// character GBK lacks becomes 〓 (utf16ToGbk, base/file_text.h), which the
// drawing refuses, where wideToGbk's "?" would be drawn as a code the text
// does not hold.
Text unicodeToGbk(std::wstring_view wide);

// The caption of a window so converted.
Text drawnTextOf(HWND window);
