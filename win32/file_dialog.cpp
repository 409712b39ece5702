/*
 * Fills OPENFILENAMEW for the common dialogs. The filter pairs are packed into one zero-separated
 * wide string, and a 32768-character buffer receives the chosen path, which is read back as GBK.
 * Both buffers are members, so fields_ points into storage that lasts as long as the object.
 */
#include "win32/file_dialog.h"

#include "base/wide_text.h"
#include "win32/wide.h"

#include <algorithm>

FileDialog::FileDialog(HWND owner, std::initializer_list<std::pair<const char*, const char*>> filters,
                       const Text& initialFile)
    : file_(32768, L'\0')
{
    // Description, pattern, ..., each ended by a zero, and one zero more.
    for (const auto& [description, pattern] : filters) {
        filters_ += toWide(description);
        filters_.push_back(L'\0');
        filters_ += toWide(pattern);
        filters_.push_back(L'\0');
    }
    filters_.push_back(L'\0');
    const std::wstring initial = toWide(initialFile);
    // A name too long for the buffer is dropped and the box starts empty.
    if (initial.size() < file_.size()) std::copy(initial.begin(), initial.end(), file_.begin());
    fields_.lStructSize = sizeof fields_;
    fields_.hwndOwner = owner;
    fields_.lpstrFilter = filters_.c_str();
    fields_.nFilterIndex = 1;
    fields_.lpstrFile = file_.data();
    fields_.nMaxFile = static_cast<DWORD>(file_.size());
}

Text FileDialog::chosen() const { return wideToGbk(file_.data()); }
