#pragma once

// The clipboard, open for the program while a ClipboardOpen lives.

#include "win32/win32_api.h"

class ClipboardOpen {
public:
    // Another program may hold the clipboard for a moment (a copy being
    // made): a few tries, for at most a fifth of a second.
    explicit ClipboardOpen(HWND owner)
    {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = ::OpenClipboard(owner) != 0;
            if (!open_) ::Sleep(20);
        }
    }
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;
    ~ClipboardOpen()
    {
        if (open_) ::CloseClipboard();
    }
    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};
