#pragma once

// Windows only: texts at the boundary of the Unicode (W) functions. The
// conversion uses code page 936 (GBK) explicitly, whatever the ANSI code
// page of the system, so the program reads the same on a Windows of any
// language.

#include "base/text.h"

#include <string>
#include <string_view>

// The GBK text as UTF-16; false when the bytes are no GBK (a lone lead byte,
// a pair that code page 936 does not map).
bool gbkToWide(std::string_view gbk, std::wstring& wide);

// The UTF-16 text as GBK; characters that GBK lacks become "?".
Text wideToGbk(std::wstring_view wide);
