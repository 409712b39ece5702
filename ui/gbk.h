#pragma once

#include "base/text.h"

#include <QString>

// The one crossing between Qt's Unicode strings and the program's GBK texts.
// Both directions use GB18030, a superset of GBK: a character that GBK cannot
// hold (an emoji, say) becomes a multi-byte sequence of high bytes, never a
// "?", so the drawing routine refuses it instead of drawing a barcode of "?".
QString fromGbk(std::string_view text);
Text toGbk(const QString& text);
