#pragma once

// The options for zxing-cpp's reader, whichever version is installed:
// ReaderOptions from 2.2 on (2.3 deprecates the old name), DecodeHints
// before (Debian 12 has 1.4). Every test and tool that reads a barcode back
// takes its options from here.

// Result::text() as a UTF-8 std::string, as 2.x always has it; 1.4 asks for
// this with a warning on every file that includes it.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif

#if __has_include(<ZXing/Version.h>)
#include <ZXing/Version.h>
#else
#include <ZXing/ZXVersion.h>
#endif
#include <ZXing/ReadBarcode.h>

namespace zxing_options {

#if ZXING_VERSION_MAJOR * 100 + ZXING_VERSION_MINOR >= 202
using Options = ZXing::ReaderOptions;
#else
using Options = ZXing::DecodeHints;
#endif

// Code 128 only, as the program draws it.
inline Options code128()
{
    Options options;
    options.setFormats(ZXing::BarcodeFormat::Code128);
    return options;
}

}  // namespace zxing_options
