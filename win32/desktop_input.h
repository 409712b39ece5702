#pragma once

// What the desktop hands the program besides keys and clicks: the file
// named on its command line (a file dropped on its icon, "Open with"), a
// file dropped on a window, and the text on the clipboard. Texts stay
// UTF-16 here; the caller converts them at its boundary.

#include "win32/win32_api.h"

#include <shellapi.h>

#include <cstddef>
#include <optional>
#include <string>

// The first argument after the program's own name in `commandLine` (as
// GetCommandLineW gives it), split as CommandLineToArgvW splits it, as a
// full path from the current folder (which a file dialog may change before
// the file is read again); nothing when there is none.
std::optional<std::wstring> fileArgument(const wchar_t* commandLine);

// The owner of the HDROP of a WM_DROPFILES: DragFinish when it ends.
class DroppedFiles {
public:
    explicit DroppedFiles(HDROP drop) : drop_(drop) {}
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;
    ~DroppedFiles();

    // The first file dropped, as its full path; nothing for a drop of none.
    std::optional<std::wstring> first() const;

private:
    HDROP drop_;
};

// The text of a CF_UNICODETEXT block of `bytes` bytes: up to its first zero
// code unit, or to its end when it holds none (a block need not be ended).
std::wstring textOfBlock(const wchar_t* block, std::size_t bytes);

// The clipboard's text (CF_UNICODETEXT, which the system also makes from
// CF_TEXT), for `owner`; nothing when the clipboard holds no text or cannot
// be opened. An empty text is a text.
std::optional<std::wstring> clipboardText(HWND owner);
