/*
 * Converts between GBK and UTF-16 at the W functions. It reads window captions as GBK in two ways
 * that differ only in what becomes of characters GBK lacks.
 */
#include "win32/wide.h"

#include "base/file_text.h"
#include "base/wide_text.h"

#include <limits>

std::wstring toWide(std::string_view gbk)
{
    std::wstring wide;
    // gbkToWide is tried first; only when it fails does the system's code page 936 conversion take
    // over.
    if (gbkToWide(gbk, wide)) return wide;
    // MultiByteToWideChar takes an int length, so longer input yields empty text.
    if (gbk.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    const int inLength = static_cast<int>(gbk.size());
    const int length = ::MultiByteToWideChar(936, 0, gbk.data(), inLength, nullptr, 0);
    if (length <= 0) return {};
    wide.assign(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(936, 0, gbk.data(), inLength, wide.data(), length);
    return wide;
}

namespace {

std::wstring captionOf(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // One more slot for the null GetWindowTextW writes; the string is then cut to the count
    // actually copied.
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return wide;
}

}  // namespace

Text unicodeToGbk(std::wstring_view wide)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

Text drawnTextOf(HWND window) { return unicodeToGbk(captionOf(window)); }

Text windowTextOf(HWND window) { return wideToGbk(captionOf(window)); }
