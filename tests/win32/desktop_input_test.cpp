// What the desktop hands the program: the file argument of its command
// line, the first file of a drop, the clipboard's text, and a paste into
// the main window.
#include "win32/desktop_input.h"
#include "win32/program.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ArgumentCase {
    const wchar_t* commandLine;
    std::optional<std::wstring> file;
};

// The current folder's full path with `name` in it.
std::wstring inCurrentFolder(const std::wstring& name)
{
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path + name;
}

TEST(DesktopInput, TheFileArgumentIsTheFirstAfterTheProgram)
{
    const ArgumentCase cases[] = {
        {L"quobix7-barcode.exe", std::nullopt},
        {L"\"C:\\Program Files\\Quobix7\\quobix7-barcode.exe\"", std::nullopt},
        {L"quobix7-barcode.exe   ", std::nullopt},
        {L"", std::nullopt},
        {nullptr, std::nullopt},
        // "Open with" and a drop on the icon quote the path.
        {L"\"C:\\Program Files\\Quobix7\\quobix7-barcode.exe\" \"Z:\\tmp\\order list\\\x6e05\x5355.txt\"",
         L"Z:\\tmp\\order list\\\x6e05\x5355.txt"},
        {L"quobix7-barcode.exe Z:\\lines.txt", L"Z:\\lines.txt"},
        // Only the first of several is loaded; a relative path is read from
        // the folder the program started in, whatever a dialog does later.
        {L"quobix7-barcode.exe a.txt b.txt", inCurrentFolder(L"a.txt")},
        {L"quobix7-barcode.exe Z:\\tmp\\..\\lines.txt", L"Z:\\lines.txt"},
        {L"quobix7-barcode.exe \"\"", L""},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.commandLine ? std::string(c.commandLine, c.commandLine + std::wcslen(c.commandLine)) : "null");
        EXPECT_EQ(fileArgument(c.commandLine), c.file);
    }
}

// An HDROP as the shell makes it: DROPFILES, then the names, each ended by
// a zero, and one zero more; wide or in the ANSI code page.
HDROP makeDrop(const std::vector<std::wstring>& files)
{
    std::wstring names;
    for (const std::wstring& file : files) names += file + L'\0';
    names += L'\0';
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    ::GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

HDROP makeAnsiDrop(const std::string& file)
{
    const std::string names = file + '\0' + '\0';
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
    ::GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

TEST(DesktopInput, ADropGivesItsFirstFile)
{
    const std::wstring chinese = L"Z:\\tmp\\\x6761\x7801\x6e05\x5355.txt";
    EXPECT_EQ(DroppedFiles(makeDrop({chinese})).first(), chinese);
    EXPECT_EQ(DroppedFiles(makeDrop({L"Z:\\first.txt", L"Z:\\second.txt"})).first(), L"Z:\\first.txt");
    EXPECT_EQ(DroppedFiles(makeAnsiDrop("Z:\\ansi.txt")).first(), L"Z:\\ansi.txt");
    EXPECT_EQ(DroppedFiles(makeDrop({})).first(), std::nullopt);
    EXPECT_EQ(DroppedFiles(nullptr).first(), std::nullopt);
    // A path longer than MAX_PATH comes whole.
    const std::wstring longPath = L"Z:\\" + std::wstring(400, L'x') + L".txt";
    EXPECT_EQ(DroppedFiles(makeDrop({longPath})).first(), longPath);
}

struct BlockCase {
    std::wstring block;   // the block's code units, zeros included
    std::size_t bytes;    // its size as GlobalSize tells it
    std::wstring text;
};

TEST(DesktopInput, AClipboardBlockIsReadToItsFirstZeroOrItsEnd)
{
    using namespace std::string_literals;
    const BlockCase cases[] = {
        {L"P001\r\nP002\r\n\0"s, 26, L"P001\r\nP002\r\n"},
        // Blocks are often rounded up: what follows the zero is no text.
        {L"AB\0CD\0"s, 14, L"AB"},
        // A block without its zero ends where the block ends.
        {L"ABCD"s, 8, L"ABCD"},
        {L"ABCD"s, 7, L"ABC"},
        {L"\0AB"s, 6, L""},
        {L""s, 0, L""},
    };
    for (const BlockCase& c : cases) {
        EXPECT_EQ(textOfBlock(c.block.data(), c.bytes), c.text) << c.bytes;
    }
    EXPECT_EQ(textOfBlock(nullptr, 16), L"");
}

// The clipboard emptied, then `format` put on it with `data`.
void putOnClipboard(UINT format, HANDLE data)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    if (data) ::SetClipboardData(format, data);
    ::CloseClipboard();
}

HGLOBAL wideBlock(const std::wstring& text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(::GlobalLock(block), text.c_str(), bytes);
    ::GlobalUnlock(block);
    return block;
}

TEST(DesktopInput, TheClipboardsTextOrNone)
{
    const std::wstring column = L"P001\r\n\x6761\x7801\r\nP003\r\n";
    putOnClipboard(CF_UNICODETEXT, wideBlock(column));
    EXPECT_EQ(clipboardText(nullptr), column);

    putOnClipboard(CF_UNICODETEXT, wideBlock(L""));
    EXPECT_EQ(clipboardText(nullptr), L"");

    putOnClipboard(0, nullptr);
    EXPECT_EQ(clipboardText(nullptr), std::nullopt);

    const HDC screen = ::GetDC(nullptr);
    putOnClipboard(CF_BITMAP, ::CreateCompatibleBitmap(screen, 1, 1));
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(clipboardText(nullptr), std::nullopt);
}

}  // namespace

namespace {

struct PasteCase {
    std::wstring clipboard;
    std::wstring pasted;
};

// A paste into the main window's edit box: the text as copied, without the
// line ends at its end; what GBK lacks stays as it was copied.
TEST(MainEditPaste, DropsTheLineEndsAtTheEnd)
{
    const PasteCase cases[] = {
        {L"P001\r\n", L"P001"},
        {L"P001\r", L"P001"},
        {L"P001\n\n\r\n", L"P001"},
        {L"A\r\nB\r\n", L"A\r\nB"},
        {L"\x6761\x7801\r\n", L"\x6761\x7801"},
        {L"A\xd83d\xde00\r\n", L"A\xd83d\xde00"},
        {L"\r\n", L""},
        {L"", L""},
        {L"AB", L"AB"},
    };
    for (const PasteCase& c : cases) EXPECT_EQ(mainEditPaste(c.clipboard), c.pasted) << c.clipboard.size();
}

}  // namespace

namespace {

struct KeyCase {
    WPARAM key;
    bool control;
    bool shift;
    bool alt;
    std::optional<CanvasCommand> command;
};

// The batch window's copy and paste keys, both forms of each, as the Qt
// window's standard keys have them.
TEST(BatchKeyCommand, CopyAndPasteInBothForms)
{
    const KeyCase cases[] = {
        {'C', true, false, false, CanvasCommand::copyBarcode},
        {VK_INSERT, true, false, false, CanvasCommand::copyBarcode},
        {'V', true, false, false, CanvasCommand::pasteList},
        {VK_INSERT, false, true, false, CanvasCommand::pasteList},
        {'C', false, false, false, std::nullopt},
        {'V', false, true, false, std::nullopt},
        {VK_INSERT, false, false, false, std::nullopt},
        {VK_INSERT, true, true, false, std::nullopt},
        {'C', true, false, true, std::nullopt},  // AltGr is Ctrl+Alt
        {'V', true, false, true, std::nullopt},
        {'X', true, false, false, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(batchKeyCommand(c.key, c.control, c.shift, c.alt), c.command)
            << c.key << " ctrl " << c.control << " shift " << c.shift << " alt " << c.alt;
    }
}

}  // namespace
