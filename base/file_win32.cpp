// readFile, isExistingFile and the GBK conversions on Windows, with the Unicode API.
#include "base/allocate.h"
#include "base/text.h"
#include "base/wide_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

constexpr UINT gbkCodePage = 936;

}  // namespace

bool gbkToWide(std::string_view gbk, std::wstring& wide)
{
    wide.clear();
    if (gbk.empty()) return true;
    if (gbk.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    const int inLength = static_cast<int>(gbk.size());
    const int length = ::MultiByteToWideChar(gbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), inLength, nullptr, 0);
    if (length <= 0) return false;
    allocateOrDie(static_cast<std::size_t>(length) * sizeof(wchar_t),
                  [&] { wide.assign(static_cast<std::size_t>(length), L'\0'); });
    return ::MultiByteToWideChar(gbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), inLength, wide.data(), length) ==
           length;
}

Text wideToGbk(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    const int inLength = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(gbkCodePage, 0, wide.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    Text gbk;
    allocateOrDie(static_cast<std::size_t>(length), [&] { gbk.assign(static_cast<std::size_t>(length), '\0'); });
    ::WideCharToMultiByte(gbkCodePage, 0, wide.data(), inLength, gbk.data(), length, nullptr, nullptr);
    // A text holds no zero byte.
    if (const std::size_t zero = gbk.find('\0'); zero != Text::npos) gbk.resize(zero);
    return gbk;
}

bool gbkToUtf8(std::string_view gbk, std::string& utf8)
{
    std::wstring wide;
    if (!gbkToWide(gbk, wide)) return false;
    utf8.clear();
    if (wide.empty()) return true;
    const int inLength = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    utf8.assign(static_cast<std::size_t>(length), '\0');
    return ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), inLength, utf8.data(), length, nullptr, nullptr) == length;
}

bool isExistingFile(const Text& path)
{
    if (path.empty()) return false;
    std::wstring nativePath;
    if (!gbkToWide(path, nativePath)) return false;
    // Asked of an opened handle, as readFile asks: the attributes of a name
    // say nothing of devices such as NUL or CON. No access is asked for, so
    // a file another program holds without sharing still counts.
    const HANDLE file = ::CreateFileW(nativePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &information) &&
                         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(file);
    return regular;
}

Bytes readFile(const Text& path)
{
    if (path.empty()) return {};
    std::wstring nativePath;
    if (!gbkToWide(path, nativePath)) return {};

    // Shared for reading, writing and deleting: a file another program has
    // open reads as it is. One opened with no sharing, or locked, fails to
    // open or to read and reads as empty.
    const HANDLE file =
        ::CreateFileW(nativePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    Bytes bytes;
    // Only regular files on a disk: no console, serial port, pipe or
    // directory. The check is made on the opened handle, not the name.
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && ::GetFileSizeEx(file, &size) &&
        size.QuadPart > 0 && size.QuadPart <= std::numeric_limits<std::int32_t>::max()) {
        const std::size_t wanted = static_cast<std::size_t>(size.QuadPart);
        // Read straight into the buffer that the Bytes keep, a piece at a
        // time, each searched for a zero byte while it is still in the cache.
        constexpr std::size_t readPiece = 256 * 1024;
        std::shared_ptr<char[]> buffer = newBuffer(wanted);
        std::size_t got = 0;
        std::size_t beforeZero = wanted;  // until a zero byte turns up
        bool failed = false;
        while (got < wanted) {
            char* piece = buffer.get() + got;
            DWORD n = 0;
            if (!::ReadFile(file, piece, static_cast<DWORD>(std::min(readPiece, wanted - got)), &n, nullptr)) {
                // A region locked by another program, a read error.
                failed = true;
                break;
            }
            if (n == 0) break;  // the file shrank: keep what arrived
            if (beforeZero == wanted) {
                if (const void* zero = std::memchr(piece, '\0', n)) {
                    beforeZero = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.get());
                }
            }
            got += n;
        }
        if (!failed && got > 0) {
            bytes.bytes_ = std::move(buffer);
            bytes.size_ = got;
            bytes.beforeZero_ = std::min(beforeZero, got);
        }
    }
    ::CloseHandle(file);
    return bytes;
}
