#include "win32/desktop_input.h"

#include "win32/clipboard.h"

#include <algorithm>
#include <memory>

namespace {

struct LocalFreeDeleter {
    void operator()(wchar_t** arguments) const { ::LocalFree(arguments); }
};

// A global memory block locked for the life of the owner.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : block_(block), data_(block ? ::GlobalLock(block) : nullptr) {}
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    ~LockedBlock()
    {
        if (data_) ::GlobalUnlock(block_);
    }
    const void* data() const { return data_; }
    std::size_t size() const { return data_ ? ::GlobalSize(block_) : 0; }

private:
    HGLOBAL block_;
    void* data_;
};

// `path` as a full path; as it is when it is empty or has none.
std::wstring fullPath(const std::wstring& path)
{
    if (path.empty()) return path;
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

}  // namespace

std::optional<std::wstring> fileArgument(const wchar_t* commandLine)
{
    // An empty line would give the program's own path as the first
    // argument.
    if (!commandLine || !*commandLine) return std::nullopt;
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> arguments(::CommandLineToArgvW(commandLine, &count));
    if (!arguments || count < 2) return std::nullopt;
    return fullPath(arguments.get()[1]);
}

DroppedFiles::~DroppedFiles()
{
    if (drop_) ::DragFinish(drop_);
}

std::optional<std::wstring> DroppedFiles::first() const
{
    if (!drop_ || ::DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0) == 0) return std::nullopt;
    // A drop of no file may still count one, of no name.
    const UINT length = ::DragQueryFileW(drop_, 0, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT got = ::DragQueryFileW(drop_, 0, path.data(), length + 1);
    path.resize(std::min<std::size_t>(got, length));
    return path;
}

std::wstring textOfBlock(const wchar_t* block, std::size_t bytes)
{
    if (!block) return {};
    const wchar_t* end = block + bytes / sizeof(wchar_t);
    return std::wstring(block, std::find(block, end, L'\0'));
}

std::optional<std::wstring> clipboardText(HWND owner)
{
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
    const ClipboardOpen clipboard(owner);
    if (!clipboard) return std::nullopt;
    const LockedBlock block(::GetClipboardData(CF_UNICODETEXT));
    if (!block.data()) return std::nullopt;
    return textOfBlock(static_cast<const wchar_t*>(block.data()), block.size());
}
