#pragma once

// The common file dialogs' fields, as the open-file and the save dialogs of
// both windows fill them.

#include "base/text.h"
#include "win32/win32_api.h"

#include <commdlg.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class FileDialog {
public:
    // For `owner`, with `filters` (description and pattern, GBK; the first
    // selected) and the file name box starting with `initialFile`. The
    // caller adds its flags to fields() and shows it.
    FileDialog(HWND owner, std::initializer_list<std::pair<const char*, const char*>> filters, const Text& initialFile);
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    OPENFILENAMEW& fields() { return fields_; }
    // The file chosen, once the dialog has been confirmed.
    Text chosen() const;

private:
    std::wstring filters_;
    std::vector<wchar_t> file_;
    OPENFILENAMEW fields_{};
};
