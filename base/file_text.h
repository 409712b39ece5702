#pragma once

// A text file as the program's GBK text, whatever the program that wrote
// it: the encoding is decided once per load from the file's bytes, and a
// text in Unicode becomes GBK at once. Toolkit-free, and the same on every
// system: the conversion is our own, from the table of GB18030's two-byte
// codes (gbk_table.inc), not the system's.

#include "base/text.h"

#include <string_view>

// How a file's bytes are read, tested in this order:
// - EF BB BF at the start: UTF-8, the mark dropped;
// - FF FE: UTF-16LE; FE FF: UTF-16BE; the mark dropped;
// - no mark, valid UTF-8 holding at least one byte of 0x80 or above: UTF-8;
// - anything else: GBK, byte for byte (plain ASCII reads the same in every
//   encoding).
enum class FileEncoding { gbk, utf8, utf8Marked, utf16le, utf16be };

FileEncoding fileEncoding(std::string_view bytes);

// The file's text in GBK. GBK bytes are bytesToText's: cut at the first zero
// byte, in the file's own buffer. UTF-8 and UTF-16 end at their first zero
// code unit, a lone surrogate or a byte that is no UTF-8 reads as U+FFFD,
// and each character becomes its GB18030 form when that is GBK's (one or
// two bytes), else 〓 (A1 FE), the mark GB texts have long used for a
// character they cannot hold. Not ？ (A3 BF): the drawing folds that to an
// ASCII "?", and the line would be drawn as a code it does not hold. A line
// holding 〓 is refused as Chinese, and its label shows what GBK can.
// Converted in the file's own buffer where it fits, which it does unless a
// marked UTF-8 file holds bytes that are no UTF-8 (each becomes two).
SharedText fileText(Bytes bytes);

// The same conversions of a text already in memory: the clipboard's, for
// instance. The result holds no zero byte: a zero character ends the text.
Text utf8ToGbk(std::string_view utf8);
Text utf16ToGbk(std::u16string_view utf16);

// The GBK text cut into lines: at each CR LF when it holds one, exactly as
// splitText(text, "\r\n") (a lone LF or CR stays inside its line); else at
// each LF, by the same rules (an empty line between two LFs is an empty
// text, a final LF adds no empty line).
TextList splitLines(const SharedText& text);
