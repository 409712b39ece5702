// The tests' own Wine program, "another program" beside the one under test.
// It reads the windows of the program from outside, clicks its buttons,
// answers its dialogs, and plays the program that has the keyboard focus or
// that holds keys of its own. Texts in and out are UTF-8.
//
//   probe wait CLASS SECONDS          the window of that class is shown
//   probe controls CLASS              title, client size, then every child:
//                                     class x y w h visible enabled text
//   probe text CLASS INDEX            the caption of child INDEX
//   probe caption CLASS INDEX         the same read with GetWindowTextW
//   probe settext CLASS INDEX TEXT    writes the caption (WM_SETTEXT)
//   probe click CLASS INDEX           clicks the button (posted, returns at once)
//   probe focus CLASS                 the index of the child with the focus
//   probe activate TITLE              the probe window of that title takes
//                                     the keyboard
//   probe close CLASS                 closes the window (WM_CLOSE)
//   probe raise CLASS                 puts the window above the others
//   probe foreground CLASS            makes the window the active one, as a
//                                     click on its title bar would
//   probe rect CLASS INDEX            the child's place on the screen: x y w h
//   probe box SECONDS                 the message box: title, icon 0/1, text
//   probe ok                          presses OK in the message box
//   probe choose PATH SECONDS         answers the open-file dialog with PATH,
//                                     printing its filter first, then
//                                     every filter offered, "filters NAME"
//   probe cancel SECONDS              cancels the open-file dialog
//   probe folder PATH SECONDS         answers the folder dialog with PATH,
//                                     printing its title first
//   probe logger LOG                  a focused window writing each key it
//                                     receives to LOG: "down VK", "char CODE"
//   probe hold LOG VK...              claims the keys with RegisterHotKey,
//                                     writes "claim VK 0|1" and "hotkey VK"
//   probe version EXE                 the version resource of EXE
//   probe clipboard DIR               the clipboard's formats, "format NAME" a
//                                     line, then "text TEXT" (CF_UNICODETEXT);
//                                     PNG, image/svg+xml and CF_DIB (as a BMP
//                                     file) into DIR\clip.png, .svg, .bmp
//   probe dpi CLASS DPI               tells the window it is on a monitor of
//                                     DPI now (WM_DPICHANGED), as the system
//                                     does when it moves to another monitor
//   probe setclip FILE                puts the UTF-8 text of FILE on the
//                                     clipboard as CF_UNICODETEXT, as a
//                                     spreadsheet's copy does
//   probe clearclip                   empties the clipboard
//   probe setclipbitmap               puts a 1x1 bitmap alone on the clipboard
//   probe drop CLASS PATH             drops the file on the window as the
//                                     shell does (WM_DROPFILES)
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring textOf(HWND window)
{
    // WM_GETTEXT, which crosses processes for the standard controls.
    const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got =
        ::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::wstring classOf(HWND window)
{
    wchar_t name[128] = {};
    ::GetClassNameW(window, name, 128);
    return name;
}

BOOL CALLBACK collectChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> childrenOf(HWND window)
{
    std::vector<HWND> children;
    ::EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

BOOL CALLBACK findFileDialog(HWND window, LPARAM result)
{
    if (classOf(window) == L"#32770" && ::IsWindowVisible(window) &&
        ::GetDlgItem(window, 0x47c /* cmb13, the file name */)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

// The folder dialog (the common item dialog picking a folder): a dialog
// with a name box of its own and no file-name combo box.
BOOL CALLBACK findFolderDialog(HWND window, LPARAM result)
{
    if (classOf(window) == L"#32770" && ::IsWindowVisible(window) && !::GetDlgItem(window, 0x47c) &&
        ::FindWindowExW(window, nullptr, L"Edit", nullptr)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

HWND waitFor(const std::wstring& className, const std::wstring& title, double seconds)
{
    const DWORD until = ::GetTickCount() + static_cast<DWORD>(seconds * 1000);
    do {
        const HWND window = ::FindWindowW(className.c_str(), title.empty() ? nullptr : title.c_str());
        if (window && ::IsWindowVisible(window)) return window;
        ::Sleep(50);
    } while (static_cast<int>(until - ::GetTickCount()) > 0);
    return nullptr;
}

HWND childAt(const std::wstring& className, int index)
{
    const HWND window = waitFor(className, L"", 10);
    if (!window) return nullptr;
    const std::vector<HWND> children = childrenOf(window);
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

// The message box of the program: a dialog titled 信息： (or 错误).
HWND messageBox(double seconds)
{
    const DWORD until = ::GetTickCount() + static_cast<DWORD>(seconds * 1000);
    do {
        for (const wchar_t* title : {L"\u4fe1\u606f\uff1a", L"\u9519\u8bef"}) {
            const HWND box = ::FindWindowW(L"#32770", title);
            if (box && ::IsWindowVisible(box)) return box;
        }
        ::Sleep(50);
    } while (static_cast<int>(until - ::GetTickCount()) > 0);
    return nullptr;
}

// The open-file dialog (or the folder dialog): a dialog that is no message
// box.
HWND fileDialog(double seconds, WNDENUMPROC find = findFileDialog)
{
    const DWORD until = ::GetTickCount() + static_cast<DWORD>(seconds * 1000);
    do {
        HWND found = nullptr;
        ::EnumWindows(find, reinterpret_cast<LPARAM>(&found));
        if (found) return found;
        ::Sleep(50);
    } while (static_cast<int>(until - ::GetTickCount()) > 0);
    return nullptr;
}

// The clipboard as another program reads it: each format's name, one a
// line ("format NAME"), and the barcode's three forms into DIR: the
// registered "PNG" as clip.png, "image/svg+xml" as clip.svg, CF_DIB as
// clip.bmp (a BMP file: its header, then the DIB), and CF_UNICODETEXT on a
// line "text TEXT".
std::string formatName(UINT format)
{
    switch (format) {
    case CF_TEXT: return "CF_TEXT";
    case CF_BITMAP: return "CF_BITMAP";
    case CF_OEMTEXT: return "CF_OEMTEXT";
    case CF_DIB: return "CF_DIB";
    case CF_UNICODETEXT: return "CF_UNICODETEXT";
    case CF_LOCALE: return "CF_LOCALE";
    case CF_DIBV5: return "CF_DIBV5";
    default: break;
    }
    wchar_t name[256] = {};
    if (::GetClipboardFormatNameW(format, name, 256) > 0) return utf8(name);
    return std::to_string(format);
}

// The bytes of one format, or nothing.
std::string clipboardBytes(UINT format)
{
    const HANDLE data = ::GetClipboardData(format);
    if (!data) return {};
    const void* bytes = ::GlobalLock(data);
    if (!bytes) return {};
    std::string copy(static_cast<const char*>(bytes), ::GlobalSize(data));
    ::GlobalUnlock(data);
    return copy;
}

bool writeBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

int readClipboard(const std::wstring& folder)
{
    if (!::OpenClipboard(nullptr)) return 1;
    for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format)) {
        std::printf("format %s\n", formatName(format).c_str());
    }
    writeBytes(folder + L"\\clip.png", clipboardBytes(::RegisterClipboardFormatW(L"PNG")));
    writeBytes(folder + L"\\clip.svg", clipboardBytes(::RegisterClipboardFormatW(L"image/svg+xml")));
    const std::string dib = clipboardBytes(CF_DIB);
    if (dib.size() >= sizeof(BITMAPINFOHEADER)) {
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;  // "BM"
        header.bfSize = static_cast<DWORD>(sizeof header + dib.size());
        header.bfOffBits =
            static_cast<DWORD>(sizeof header + reinterpret_cast<const BITMAPINFOHEADER*>(dib.data())->biSize);
        writeBytes(folder + L"\\clip.bmp", std::string(reinterpret_cast<const char*>(&header), sizeof header) + dib);
    }
    const std::string text = clipboardBytes(CF_UNICODETEXT);
    std::wstring wide(reinterpret_cast<const wchar_t*>(text.data()), text.size() / sizeof(wchar_t));
    if (const std::size_t end = wide.find(L'\0'); end != std::wstring::npos) wide.resize(end);
    std::printf("text %s\n", utf8(wide).c_str());
    ::CloseClipboard();
    return 0;
}

FILE* logFile = nullptr;

void logLine(const std::string& line)
{
    std::fprintf(logFile, "%s\n", line.c_str());
    std::fflush(logFile);
}

LRESULT CALLBACK loggerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: logLine("down " + std::to_string(wParam)); break;
    case WM_CHAR: logLine("char " + std::to_string(wParam)); return 0;
    case WM_HOTKEY: logLine("hotkey " + std::to_string(HIWORD(lParam))); return 0;
    case WM_APP:
        // Asked from outside to take the keyboard, as a click would.
        ::SetForegroundWindow(window);
        ::SetFocus(window);
        return 0;
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
    default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

int runWindow(const wchar_t* title, const std::vector<int>& keys)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = loggerProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuobixProbe";
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::RegisterClassW(&windowClass);
    const HWND window = ::CreateWindowW(L"QuobixProbe", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 120,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const BOOL claimed = ::RegisterHotKey(window, static_cast<int>(i + 1), 0, static_cast<UINT>(keys[i]));
        logLine("claim " + std::to_string(keys[i]) + " " + (claimed ? "1" : "0"));
    }
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    logLine("ready");
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

int printVersion(const std::wstring& file)
{
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0) return 1;
    std::vector<char> data(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return 1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        std::printf("file %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                    HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
        std::printf("product %u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                    HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    }
    for (const wchar_t* name : {L"FileDescription", L"ProductName", L"FileVersion", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
        if (::VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value) {
            std::printf("%s %s\n", utf8(name).c_str(), utf8(value).c_str());
        }
    }
    const HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module) {
        std::printf("manifest %d\n", ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) ? 1 : 0);
        std::printf("icon %d\n", ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) ? 1 : 0);
        ::FreeLibrary(module);
    }
    return 0;
}

// WM_DPICHANGED from another process. Its suggested rectangle (the window's
// place now) is written at the same address in both processes, so that it
// is there whether the message's pointer is passed on as it is or what it
// points to is copied across.
int changeDpi(const std::wstring& className, int dpi)
{
    const HWND window = waitFor(className, L"", 5);
    if (!window || dpi <= 0) return 1;
    RECT place{};
    ::GetWindowRect(window, &place);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    const HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) return 1;
    // A page free in both: the first the window's process gets, taken here
    // too, or the next it gets.
    void* remote = nullptr;
    void* local = nullptr;
    std::vector<void*> refused;
    for (int attempt = 0; attempt < 16 && !local; ++attempt) {
        remote = ::VirtualAllocEx(process, nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!remote) break;
        local = ::VirtualAlloc(remote, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!local) refused.push_back(remote);
    }
    for (void* page : refused) ::VirtualFreeEx(process, page, 0, MEM_RELEASE);
    int status = 1;
    if (remote && remote == local && ::WriteProcessMemory(process, remote, &place, sizeof place, nullptr)) {
        *static_cast<RECT*>(local) = place;
        ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(local));
        status = 0;
    }
    if (remote && local) ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    if (local) ::VirtualFree(local, 0, MEM_RELEASE);
    ::CloseHandle(process);
    return status;
}

std::wstring readUtf8File(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return {};
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
    if (bytes.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return wide;
}

// The clipboard emptied, then, when `put` is given, its data put on it.
// The clipboard's data outlives this process, as after a copy in a program
// that has ended.
template <typename Put>
int replaceClipboard(Put put)
{
    bool opened = false;
    for (int attempt = 0; attempt < 50 && !(opened = ::OpenClipboard(nullptr)); ++attempt) ::Sleep(20);
    if (!opened) return 1;
    const bool done = ::EmptyClipboard() && put();
    ::CloseClipboard();
    return done ? 0 : 1;
}

int setClipboardText(const std::wstring& text)
{
    return replaceClipboard([&text] {
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        const HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (!data) return false;
        void* locked = ::GlobalLock(data);
        std::memcpy(locked, text.c_str(), bytes);
        ::GlobalUnlock(data);
        if (::SetClipboardData(CF_UNICODETEXT, data)) return true;
        ::GlobalFree(data);
        return false;
    });
}

// A clipboard that holds a picture and no text.
int setClipboardBitmap()
{
    return replaceClipboard([] {
        const HDC screen = ::GetDC(nullptr);
        const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 1, 1);
        ::ReleaseDC(nullptr, screen);
        if (bitmap && ::SetClipboardData(CF_BITMAP, bitmap)) return true;
        if (bitmap) ::DeleteObject(bitmap);
        return false;
    });
}

// WM_DROPFILES as the shell sends it to a window that accepts files: its
// HDROP a DROPFILES structure with the wide path, double zero ended. The
// handle must be memory of the window's process, so the structure is
// written there (a fixed block is its own handle); the program frees it
// with DragFinish.
int dropFile(const std::wstring& className, const std::wstring& path)
{
    const HWND window = waitFor(className, L"", 5);
    if (!window) return 1;
    std::vector<char> block(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), '\0');
    auto* files = reinterpret_cast<DROPFILES*>(block.data());
    files->pFiles = sizeof(DROPFILES);
    files->pt = POINT{20, 20};
    files->fNC = FALSE;
    files->fWide = TRUE;
    std::memcpy(block.data() + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    const HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) return 1;
    void* remote = ::VirtualAllocEx(process, nullptr, block.size(), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    const bool written = remote && ::WriteProcessMemory(process, remote, block.data(), block.size(), nullptr);
    ::CloseHandle(process);
    if (!written) return 1;
    return ::PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 2) return 2;
    const std::wstring command = argv[1];
    auto arg = [&](int i) { return i < argc ? std::wstring(argv[i]) : std::wstring(); };
    auto number = [&](int i) { return i < argc ? std::wcstod(argv[i], nullptr) : 0.0; };

    if (command == L"wait") {
        const HWND window = waitFor(arg(2), L"", number(3));
        if (!window) return 1;
        std::printf("%p\n", static_cast<void*>(window));
        return 0;
    }
    if (command == L"close") {
        const HWND window = waitFor(arg(2), L"", 5);
        if (!window) return 1;
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == L"raise") {
        const HWND window = waitFor(arg(2), L"", 5);
        if (!window) return 1;
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    if (command == L"foreground") {
        const HWND window = waitFor(arg(2), L"", 5);
        return window && ::SetForegroundWindow(window) ? 0 : 1;
    }
    if (command == L"focus") {
        // The child of the window of that class that has the keyboard
        // focus, by its index, or -1.
        const HWND window = waitFor(arg(2), L"", 5);
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!window || !::GetGUIThreadInfo(0, &info)) return 1;
        const std::vector<HWND> children = childrenOf(window);
        int index = -1;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i] == info.hwndFocus) index = static_cast<int>(i);
        }
        std::printf("%d\n", index);
        return 0;
    }
    if (command == L"activate") {
        const HWND window = ::FindWindowW(L"QuobixProbe", arg(2).c_str());
        if (!window) return 1;
        ::PostMessageW(window, WM_APP, 0, 0);
        return 0;
    }
    if (command == L"controls") {
        const HWND window = waitFor(arg(2), L"", 10);
        if (!window) return 1;
        RECT client{};
        ::GetClientRect(window, &client);
        std::printf("title\t%s\n", utf8(textOf(window)).c_str());
        std::printf("client\t%ld\t%ld\n", client.right, client.bottom);
        for (HWND child : childrenOf(window)) {
            RECT place{};
            ::GetWindowRect(child, &place);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
            std::printf("control\t%s\t%ld\t%ld\t%ld\t%ld\t%d\t%d\t%s\n", utf8(classOf(child)).c_str(), place.left,
                        place.top, place.right - place.left, place.bottom - place.top,
                        (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) ? 1 : 0, ::IsWindowEnabled(child) ? 1 : 0,
                        utf8(textOf(child)).c_str());
        }
        return 0;
    }
    if (command == L"text" || command == L"caption" || command == L"settext" || command == L"click" ||
        command == L"rect") {
        const HWND child = childAt(arg(2), static_cast<int>(number(3)));
        if (!child) return 1;
        if (command == L"text") std::printf("%s\n", utf8(textOf(child)).c_str());
        if (command == L"caption") {
            wchar_t caption[1024] = {};
            ::GetWindowTextW(child, caption, 1024);
            std::printf("%s\n", utf8(caption).c_str());
        }
        if (command == L"settext") {
            const std::wstring text = arg(4);
            ::SendMessageW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        if (command == L"click") ::PostMessageW(child, BM_CLICK, 0, 0);
        if (command == L"rect") {
            RECT place{};
            ::GetWindowRect(child, &place);
            std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left, place.bottom - place.top);
        }
        return 0;
    }
    if (command == L"box") {
        const HWND box = messageBox(number(2));
        if (!box) {
            std::printf("none\n");
            return 1;
        }
        int icon = 0;
        std::wstring text;
        for (HWND child : childrenOf(box)) {
            if (classOf(child) != L"Static") continue;
            if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                icon = ::SendMessageW(child, STM_GETICON, 0, 0) != 0 ? 1 : icon;
            } else if (text.empty()) {
                text = textOf(child);
            }
        }
        std::printf("%s\t%d\t%s\n", utf8(textOf(box)).c_str(), icon, utf8(text).c_str());
        return 0;
    }
    if (command == L"ok") {
        const HWND box = messageBox(5);
        if (!box) return 1;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (command == L"choose" || command == L"cancel") {
        const HWND dialog = fileDialog(command == L"choose" ? number(3) : number(2));
        if (!dialog) return 1;
        const HWND filters = ::GetDlgItem(dialog, 0x470 /* cmb1 */);
        std::printf("filter\t%s\n", utf8(textOf(filters)).c_str());
        const LRESULT count = ::SendMessageW(filters, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring item(static_cast<std::size_t>(::SendMessageW(filters, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            item.resize(static_cast<std::size_t>(
                std::max<LRESULT>(0, ::SendMessageW(filters, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data())))));
            std::printf("filters\t%s\n", utf8(item).c_str());
        }
        if (command == L"cancel") {
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        const HWND name = ::GetDlgItem(dialog, 0x47c);
        const HWND edit = ::FindWindowExW(name, nullptr, L"Edit", nullptr);
        const std::wstring path = arg(2);
        ::SendMessageW(edit ? edit : name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (command == L"folder") {
        const HWND dialog = fileDialog(number(3), findFolderDialog);
        if (!dialog) return 1;
        std::printf("title\t%s\n", utf8(textOf(dialog)).c_str());
        const std::wstring path = arg(2);
        ::SendMessageW(::FindWindowExW(dialog, nullptr, L"Edit", nullptr), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(path.c_str()));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (command == L"logger" || command == L"hold") {
        logFile = _wfopen(arg(2).c_str(), L"wb");
        if (!logFile) return 1;
        std::vector<int> keys;
        for (int i = 3; command == L"hold" && i < argc; ++i) keys.push_back(static_cast<int>(number(i)));
        return runWindow(command == L"logger" ? L"probe logger" : L"probe holder", keys);
    }
    if (command == L"version") return printVersion(arg(2));
    if (command == L"clipboard") return readClipboard(arg(2));
    if (command == L"dpi") return changeDpi(arg(2), static_cast<int>(number(3)));
    if (command == L"setclip") return setClipboardText(readUtf8File(arg(2)));
    if (command == L"clearclip") return replaceClipboard([] { return true; });
    if (command == L"setclipbitmap") return setClipboardBitmap();
    if (command == L"drop") return dropFile(arg(2), arg(3));
    return 2;
}
