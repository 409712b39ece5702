// readFile, isExistingFile, writeFileReplacing and the GBK conversions on
// Windows, with the Unicode API.
#include "base/allocate.h"
#include "base/text.h"
#include "base/wide_text.h"
#include "base/write_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

constexpr UINT gbkCodePage = 936;

// An open file handle, closed when it goes unless close() took it.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (valid()) ::CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool writeAll(HANDLE file, std::string_view bytes)
{
    constexpr std::size_t piece = 1 << 30;
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(piece, bytes.size()));
        if (!::WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Whether the byte at `at` of a GBK text is a character of its own, not the
// trail of a two-byte one: a backslash (0x5C) can be either.
bool startsCharacter(std::string_view gbk, std::size_t at)
{
    std::size_t i = 0;
    while (i < at) i += static_cast<unsigned char>(gbk[i]) >= 0x80 ? 2 : 1;
    return i == at;
}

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

bool writeFileReplacing(const Text& path, std::string_view bytes)
{
    std::wstring nativePath;
    if (path.empty() || !gbkToWide(path, nativePath)) return false;
    // Beside the file, so the rename stays on one volume; named after this
    // process, so no other writer picks the same name.
    const std::size_t slash = nativePath.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : nativePath.substr(0, slash + 1);
    static std::atomic<unsigned> serial{0};
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder + L"~quobix7-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(serial++) + L".tmp";
        // CREATE_NEW: never into a file that is already there.
        handle =
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    FileHandle file(handle);
    if (!file.valid()) return false;
    const bool written = writeAll(file.get(), bytes) && file.close();
    if (written && ::MoveFileExW(temporary.c_str(), nativePath.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    ::DeleteFileW(temporary.c_str());
    return false;
}

bool pathExists(const Text& path)
{
    std::wstring nativePath;
    if (path.empty() || !gbkToWide(path, nativePath)) return false;
    return ::GetFileAttributesW(nativePath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Text joinPath(const Text& folder, const Text& name)
{
    if (folder.empty()) return name;
    const std::size_t last = folder.size() - 1;
    const bool endsInSeparator = (folder[last] == '\\' || folder[last] == '/') && startsCharacter(folder, last);
    return endsInSeparator ? folder + name : folder + "\\" + name;
}
