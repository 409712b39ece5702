/*
 * Gives the picture code its Windows side: copying a barcode to the clipboard in four formats, the
 * save and folder dialogs, a yes/no box, an export progress window and the canvases' context menu.
 * pictureFrontEnd packs these into a PictureFrontEnd as closures that call window() at each use,
 * so the owner window may be made after the front end. The progress window is built on the first
 * showProgress call and held in state shared by every copy of the struct until closeProgress drops
 * it. update() sets the bar and pumps messages, so the program stays live during the export.
 * chooseFolder needs a ComApartment alive on its thread, since CoCreateInstance fails where COM is
 * not initialised.
 */
#include "win32/pictures.h"

#include "app/batch_window.h"
#include "app/texts.h"
#include "base/wide_text.h"
#include "render/device_pixels.h"
#include "render/picture.h"
#include "win32/clipboard.h"
#include "win32/file_dialog.h"
#include "win32/system_look.h"
#include "win32/wide.h"
#include "win32/window_class.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shobjidl.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

// --- the clipboard -------------------------------------------------------------

// Movable global memory for the clipboard, freed unless the clipboard took
// it (release).
class GlobalMemory {
public:
    // GMEM_MOVEABLE memory is reached only through a lock, so the bytes are copied while locked;
    // if the allocation fails the handle stays null and get() reports it.
    GlobalMemory(const void* bytes, std::size_t size) : handle_(::GlobalAlloc(GMEM_MOVEABLE, size))
    {
        if (!handle_) return;
        if (void* at = ::GlobalLock(handle_)) {
            std::memcpy(at, bytes, size);
            ::GlobalUnlock(handle_);
        }
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    ~GlobalMemory()
    {
        if (handle_) ::GlobalFree(handle_);
    }
    HGLOBAL get() const { return handle_; }
    // Once SetClipboardData succeeds the system owns the memory, so nulling the handle keeps the
    // destructor from freeing it.
    void release() { handle_ = nullptr; }

private:
    HGLOBAL handle_;
};

void putOnClipboard(UINT format, const void* bytes, std::size_t size)
{
    GlobalMemory memory(bytes, size);
    // The memory passes to the clipboard only on success; on failure it is freed at the end of
    // this scope.
    if (memory.get() && ::SetClipboardData(format, memory.get())) memory.release();
}

void copyToClipboard(HWND owner, const ClipboardBarcode& barcode)
{
    const ClipboardOpen clipboard(owner);
    // EmptyClipboard makes the open owner the clipboard's owner, which SetClipboardData needs;
    // each format below is put on its own, and one failing does not stop the rest.
    if (!clipboard || !::EmptyClipboard()) return;
    const std::string dib = dibBytes(barcode.picture);
    putOnClipboard(CF_DIB, dib.data(), dib.size());
    putOnClipboard(::RegisterClipboardFormatW(L"PNG"), barcode.png.data(), barcode.png.size());
    putOnClipboard(::RegisterClipboardFormatW(L"image/svg+xml"), barcode.svg.data(), barcode.svg.size());
    const std::wstring text = toWide(barcode.text);
    // CF_UNICODETEXT must end in a null, so the size counts it: "ab" gives 3 code units, 6 bytes.
    putOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// --- the dialogs ---------------------------------------------------------------

std::optional<SaveChoice> chooseSaveFile(HWND owner, const Text& pngName)
{
    FileDialog dialog(owner, {{texts::pngFilter, texts::pngPattern}, {texts::svgFilter, texts::svgPattern}}, pngName);
    const std::wstring title = toWide(texts::saveTitle);
    OPENFILENAMEW& fields = dialog.fields();
    fields.lpstrTitle = title.c_str();
    // A name typed without an extension gets that of the filter chosen.
    fields.lpstrDefExt = L"png";
    // OFN_NOCHANGEDIR leaves the process's current folder as it was; OFN_OVERWRITEPROMPT asks
    // before an existing file is replaced.
    fields.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameW(&fields)) return std::nullopt;
    // nFilterIndex counts from 1 in the order given above, so 2 is the SVG filter and any other
    // index gives PNG.
    return SaveChoice{dialog.chosen(), fields.nFilterIndex == 2 ? PictureFormat::svg : PictureFormat::png};
}

// A COM interface held, released at the end.
template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer()
    {
        if (pointer_) pointer_->Release();
    }
    Interface* operator->() const { return pointer_; }
    // The slot an out-parameter fills; each holder here is still empty when it is passed.
    Interface** put() { return &pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

// The common item dialog, picking a folder of the file system.
std::optional<Text> chooseFolder(HWND owner)
{
    ComPointer<IFileOpenDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                  reinterpret_cast<void**>(dialog.put())))) {
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The dialog's own options are read first and kept; FOS_FORCEFILESYSTEM allows only items with
    // a file system path, so SIGDN_FILESYSPATH can answer below.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled, too
    ComPointer<IShellItem> item;
    if (FAILED(dialog->GetResult(item.put()))) return std::nullopt;
    PWSTR path = nullptr;
    // The path is allocated by the shell and must be freed with CoTaskMemFree, which happens only
    // after the conversion has copied it.
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
    const Text folder = wideToGbk(path);
    ::CoTaskMemFree(path);
    return folder;
}

// MB_TASKMODAL with no owner disables the thread's top-level windows while the box shows; only Yes
// gives true, and any other result, including 0 from a failed box, gives false.
bool askYesNo(const Text& question)
{
    return ::MessageBoxW(nullptr, toWide(question).c_str(), toWide(texts::messageTitle).c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

// --- the progress window -------------------------------------------------------
constexpr wchar_t progressClass[] = L"Quobix7Progress";
// IsDialogMessageW turns Escape into a WM_COMMAND carrying IDCANCEL, so Escape cancels the export
// as the button does.
constexpr int cancelButtonId = IDCANCEL;

// Only visible, enabled windows are listed, so the destructor re-enables just the ones this window
// disabled; TRUE keeps the enumeration going.
BOOL CALLBACK collectEnabled(HWND window, LPARAM list)
{
    if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    }
    return TRUE;
}

// The export's progress: a window of its own over its owner, 正在导出条码…,
// a bar and a 取消 button, modal for the program (its other windows are
// disabled while it shows) and run by update(), which also runs every
// message waiting: the windows repaint and the hot keys step while the
// export goes on.
class ProgressWindow {
public:
    // Over `owner`, whose monitor shows `ratio` device pixels a layout
    // pixel.
    ProgressWindow(HWND owner, double ratio, int total)
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        // If registration fails, window_ and bar_ stay null: nothing is disabled, and update()
        // only pumps messages.
        if (!registerWindowClass(progressClass, procedure, faceBrush())) return;
        // DPI for the font: a ratio of 1.5 gives 144.5, rounded down to 144.
        const int dpi = static_cast<int>(ratio * 96 + 0.5);
        const auto scaled = [ratio](int pixels) { return toDevicePixels(pixels, ratio); };
        // The windows of the program wait for the export, as for a box.
        ::EnumThreadWindows(::GetCurrentThreadId(), collectEnabled, reinterpret_cast<LPARAM>(&disabled_));
        // Disabled before the progress window exists, so it is not in the list and stays enabled.
        for (HWND window : disabled_) ::EnableWindow(window, FALSE);

        // A client area of 320 by 112 layout pixels; AdjustWindowRectEx grows it to the outer size
        // with caption and frame.
        RECT client{0, 0, scaled(320), scaled(112)};
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        ::AdjustWindowRectEx(&client, style, FALSE, WS_EX_DLGMODALFRAME);
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        RECT over{};
        ::GetWindowRect(owner ? owner : ::GetDesktopWindow(), &over);
        // Centred over the owner or the desktop: an owner at left 100 and 800 wide, with a window
        // 340 wide, gives x = 100 + 460 / 2 = 330.
        const int x = over.left + ((over.right - over.left) - width) / 2;
        const int y = over.top + ((over.bottom - over.top) - height) / 2;
        const std::wstring title = toWide(texts::exporting);
        // WS_EX_CONTROLPARENT lets IsDialogMessageW tab into the children; this is the creation
        // parameter that procedure reads through objectOf.
        window_ = ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, progressClass, title.c_str(), style, x,
                                    y, width, height, owner, nullptr, ::GetModuleHandleW(nullptr), this);
        // The disabled windows are still enabled again by the destructor if creation fails.
        if (!window_) return;
        font_ = makeGuiFont(0, false, dpi);
        const auto child = [&](const wchar_t* className, const std::wstring& text, DWORD childStyle, int left, int top,
                               int childWidth, int childHeight, int id) {
            const HWND made = ::CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | childStyle,
                                                scaled(left), scaled(top), scaled(childWidth), scaled(childHeight),
                                                window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                                ::GetModuleHandleW(nullptr), nullptr);
            ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            return made;
        };
        child(L"STATIC", title, SS_LEFT, 16, 14, 288, 20, 0);
        bar_ = child(PROGRESS_CLASSW, L"", 0, 16, 40, 288, 18, 0);
        ::SendMessageW(bar_, PBM_SETRANGE32, 0, total);
        const HWND button =
            child(L"BUTTON", toWide(texts::cancel), WS_TABSTOP | BS_DEFPUSHBUTTON, 224, 70, 80, 28, cancelButtonId);
        ::ShowWindow(window_, SW_SHOW);
        ::SetFocus(button);
    }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    ~ProgressWindow()
    {
        // Enabled before the window goes, so the activation returns to them.
        for (HWND window : disabled_) {
            if (::IsWindow(window)) ::EnableWindow(window, TRUE);
        }
        if (window_) {
            ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            ::DestroyWindow(window_);
        }
    }

    // Returns false once cancelled, and the flag never resets, so every later call returns false
    // without pumping.
    bool update(int done)
    {
        if (bar_) ::SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(done), 0);
        MSG message;
        while (!cancelled_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // For the program's own loop, once the export has stopped.
                ::PostQuitMessage(static_cast<int>(message.wParam));
                cancelled_ = true;
                break;
            }
            // Tab, Escape and Enter for the progress window's controls; a message handled here
            // must not be dispatched again.
            if (window_ && ::IsDialogMessageW(window_, &message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        return !cancelled_;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = objectOf<ProgressWindow>(window, message, lParam);
        // The button and the close box only set the flag; returning 0 for WM_CLOSE keeps
        // DefWindowProcW from destroying the window, so only the destructor does.
        if (self && ((message == WM_COMMAND && LOWORD(wParam) == cancelButtonId) || message == WM_CLOSE)) {
            self->cancelled_ = true;
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    Font font_;
    std::vector<HWND> disabled_;
    // Set by the cancel button, the close box or a WM_QUIT, and read by update().
    bool cancelled_ = false;
};

}  // namespace

PictureFrontEnd pictureFrontEnd(std::function<HWND()> window, std::function<double()> ratio,
                                std::function<void(const Text& text, int style)> showMessage)
{
    PictureFrontEnd frontEnd;
    frontEnd.canvasRatio = ratio;
    frontEnd.copyToClipboard = [window](const ClipboardBarcode& barcode) { copyToClipboard(window(), barcode); };
    // The second name is not used: the dialog starts at the PNG name.
    frontEnd.chooseSaveFile = [window](const Text& pngName, const Text&) { return chooseSaveFile(window(), pngName); };
    frontEnd.chooseFolder = [window] { return chooseFolder(window()); };
    frontEnd.askYesNo = askYesNo;
    frontEnd.showMessage = showMessage;
    // The window lives from the first update to closeProgress; shared, as
    // the struct's copies share it.
    auto progress = std::make_shared<std::unique_ptr<ProgressWindow>>();
    frontEnd.showProgress = [window, ratio, progress](int done, int total) {
        // Made on the first call with that call's total, so later totals are ignored; an empty
        // ratio function counts as 1.0.
        if (!*progress) *progress = std::make_unique<ProgressWindow>(window(), ratio ? ratio() : 1.0, total);
        return (*progress)->update(done);
    };
    // Destroys the window and re-enables the others; the next showProgress builds a new one.
    frontEnd.closeProgress = [progress] { progress->reset(); };
    return frontEnd;
}

std::optional<CanvasCommand> trackCanvasMenu(HWND owner, POINT at, const std::vector<CanvasMenuItem>& items)
{
    struct Menu {
        // The destructor frees the menu on every return below.
        HMENU handle = ::CreatePopupMenu();
        ~Menu()
        {
            if (handle) ::DestroyMenu(handle);
        }
    } menu;
    if (!menu.handle) return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ::AppendMenuW(menu.handle, MF_STRING | (items[i].enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                      toWide(items[i].text).c_str());
    }
    const int chosen =
        ::TrackPopupMenu(menu.handle, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr);
    if (chosen <= 0 || static_cast<std::size_t>(chosen) > items.size()) return std::nullopt;
    // Id 3 is items[2].
    return items[static_cast<std::size_t>(chosen) - 1].command;
}

ComApartment::ComApartment()
    : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
{}

ComApartment::~ComApartment()
{
    if (initialised_) ::CoUninitialize();
}
