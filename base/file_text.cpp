#include "base/file_text.h"

// First cut: the GBK reading only; the Unicode readings follow.
FileEncoding fileEncoding(std::string_view) { return FileEncoding::gbk; }

SharedText fileText(Bytes bytes) { return bytesToText(std::move(bytes)); }

Text utf8ToGbk(std::string_view utf8) { return Text(utf8.substr(0, utf8.find('\0'))); }

Text utf16ToGbk(std::u16string_view) { return {}; }

TextList splitLines(const SharedText& text) { return splitText(text, "\r\n"); }
