#pragma once

// The Windows program: start-up, the main window, the batch window and the
// message loop, thin views over the behaviour layer (app/).

#include "app/canvas_menu.h"
#include "win32/win32_api.h"

#include <optional>
#include <string>
#include <string_view>

// Window classes of the two windows (tests find the windows by them).
inline constexpr wchar_t mainWindowClass[] = L"Quobix7MainWindow";
inline constexpr wchar_t batchWindowClass[] = L"Quobix7BatchWindow";

// Start-up to the end of the message loop; returns the exit code.
int runProgram();

// What a paste into the main window's 编辑框1 puts in place of the
// selection: the clipboard's text as copied, without what pastedMainText
// (app/main_window.h) drops, its line ends at the end.
std::wstring mainEditPaste(std::wstring_view clipboard);

// The canvas command of a key pressed in the batch window, with the state of
// Ctrl, Shift and Alt: Ctrl+C and Ctrl+Insert copy the barcode, Ctrl+V and
// Shift+Insert paste a list; nothing for any other key.
std::optional<CanvasCommand> batchKeyCommand(WPARAM key, bool control, bool shift, bool alt);
