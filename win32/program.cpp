#include "win32/program.h"

#include "app/batch_window.h"
#include "app/canvas_drawing.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/texts.h"
#include "base/wide_text.h"
#include "win32/desktop_input.h"
#include "win32/file_dialog.h"
#include "win32/hotkeys.h"
#include "win32/laid_out_window.h"
#include "win32/pictures.h"
#include "win32/system_look.h"
#include "win32/wide.h"
#include "win32/window_class.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

int openWindows = 0;
HWND mainWindow = nullptr;

// A box with one OK button and no owner; MB_TASKMODAL disables every window
// of the program until OK.
void showBox(const Text& text, const char* title, UINT icon)
{
    ::MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(), MB_OK | MB_TASKMODAL | icon);
}

// The windows' boxes, titled 信息：, in one of the styles of showMessage.
void showMessage(const Text& text, int style)
{
    showBox(text, texts::messageTitle, style == errorMessageStyle ? MB_ICONERROR : 0);
}

// Counted from WM_NCCREATE to WM_DESTROY: the loop ends when the last window
// of the program has been destroyed.
void countWindow(UINT message)
{
    if (message == WM_NCCREATE) ++openWindows;
    if (message == WM_DESTROY && --openWindows == 0) ::PostQuitMessage(0);
}

// A window's keyboard focus comes back to the control that had it when the
// window is activated again, as in a dialog.
bool keepFocus(HWND window, UINT message, WPARAM wParam, HWND& lastFocus)
{
    if (message != WM_ACTIVATE) return false;
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(window, focus)) lastFocus = focus;
        return false;
    }
    if (lastFocus && ::IsWindow(lastFocus) && ::IsWindowEnabled(lastFocus)) {
        ::SetFocus(lastFocus);
        return true;
    }
    return false;
}

// The procedure of a window of the program, made for a View (a LaidOutWindow
// `laidOut` and the `lastFocus` of keepFocus): the layout's messages and the
// focus first, then handle(view, window, message, wParam, lParam) for the
// window's own, true when it has handled one (the result is then 0; the view
// may be gone). The rest goes to DefWindowProcW.
template <typename View, bool (*handle)(View&, HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = objectOf<View>(window, message, lParam);
    if (!view) return ::DefWindowProcW(window, message, wParam, lParam);
    countWindow(message);
    LRESULT result = 0;
    if (handleLayoutMessage(view->laidOut, message, wParam, lParam, result)) return result;
    if (keepFocus(window, message, wParam, view->lastFocus)) return 0;
    if (handle(*view, window, message, wParam, lParam)) return 0;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// --- the batch window ---------------------------------------------------------

struct BatchView {
    LaidOutWindow laidOut;
    HWND lastFocus = nullptr;
    BatchFrontEnd frontEnd;
    HWND toolTip = nullptr;  // owned by the window, which destroys it with itself
};

// Posted to the batch window that watches scans when the hook has found one.
constexpr UINT scanFound = WM_APP + 2;

// Whether the text fits the label in the label's font.
bool fitsLabel(HWND label, const std::wstring& text)
{
    RECT area{};
    ::GetClientRect(label, &area);
    const WindowDc dc(label);
    const Selection selected(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx <= area.right - area.left;
}

// A tooltip over the control, shown also while it is disabled: the tool is
// the window's area over it, since a disabled control gets no mouse
// messages. An empty text takes it away.
void setToolTip(BatchView& view, HWND control, const Text& text)
{
    if (!view.toolTip) {
        view.toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                         view.laidOut.window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!view.toolTip) return;
    }
    std::wstring wide = toWide(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = view.laidOut.window;
    tool.uId = 1;
    ::SendMessageW(view.toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (wide.empty()) return;
    ::GetWindowRect(control, &tool.rect);
    ::MapWindowPoints(nullptr, view.laidOut.window, reinterpret_cast<POINT*>(&tool.rect), 2);
    tool.lpszText = wide.data();
    ::SendMessageW(view.toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Every batch view whose window has not reached WM_NCDESTROY; the one made
// last is the one 按钮1 of the main window brings forward.
std::vector<std::unique_ptr<BatchView>> batchViews;

BatchView* lastBatchView() { return batchViews.empty() ? nullptr : batchViews.back().get(); }

// The clipboard's text as GBK: nothing when it holds no text.
std::optional<Text> clipboardGbk(HWND owner)
{
    const std::optional<std::wstring> text = clipboardText(owner);
    if (!text) return std::nullopt;
    return unicodeToGbk(*text);
}

// The first file of a WM_DROPFILES, as the program writes paths; the drop is
// finished either way.
std::optional<Text> droppedFile(WPARAM wParam)
{
    const DroppedFiles drop(reinterpret_cast<HDROP>(wParam));
    const std::optional<std::wstring> file = drop.first();
    if (!file) return std::nullopt;
    return wideToGbk(*file);
}

std::optional<Text> chooseFile(HWND owner, const Text& initialFile)
{
    // The text files first and selected; any file after them.
    FileDialog dialog(owner,
                      {{texts::textFileFilter, texts::textFilePattern}, {texts::allFilesFilter, texts::allFilesPattern}},
                      initialFile);
    // An existing file in an existing folder, no read-only box; the dialog
    // may change the current folder.
    dialog.fields().Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameW(&dialog.fields())) return std::nullopt;
    return dialog.chosen();
}

void makeFrontEnd(BatchView& view)
{
    BatchView* self = &view;
    BatchFrontEnd& frontEnd = view.frontEnd;
    frontEnd.window = openBatchWindow();
    frontEnd.chooseFile = [self](const Text& initialFile) { return chooseFile(self->laidOut.window, initialFile); };
    frontEnd.showMessage = showMessage;
    frontEnd.writePath = [self](const Text& path) {
        ::SetWindowTextW(self->laidOut.control(batchEdit1), toWide(path).c_str());
    };
    frontEnd.setStartEnabled = [self](bool enabled) {
        ::EnableWindow(self->laidOut.control(batchButton3), enabled ? TRUE : FALSE);
    };
    frontEnd.claimKey = [self](int keyCode) {
        return hotkeys::registerHotKey(self->laidOut.window, self->laidOut.control(batchLabel2), 0, keyCode);
    };
    frontEnd.releaseKey = [](int id) { hotkeys::releaseHotKey(id); };
    frontEnd.redraw = [self](const CanvasDrawing& drawing) {
        redrawCanvas(self->laidOut.canvas, batchWindowLayout, drawing);
        ::SetWindowTextW(self->laidOut.control(batchLabel1), toWide(drawing.text).c_str());
    };
    frontEnd.openFile = [](const Text& path) {
        // The shell's default action for the file's type: no verb.
        ::ShellExecuteW(nullptr, nullptr, toWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    frontEnd.readClipboardText = [self] { return clipboardGbk(self->laidOut.window); };
    frontEnd.handFocusToMainWindow = [] {
        if (!mainWindow) return;
        ::SetForegroundWindow(mainWindow);
        ::SetFocus(mainWindow);
    };
    frontEnd.destroyWindow = [self] { ::DestroyWindow(self->laidOut.window); };
    frontEnd.showStatus = [self](const Text& text, bool red) {
        setTextColor(self->laidOut, batchLabel4, red ? Rgb{255, 0, 0} : black);
        ::SetWindowTextW(self->laidOut.control(batchLabel4), toWide(text).c_str());
    };
    frontEnd.statusFits = [self](const Text& text) {
        return fitsLabel(self->laidOut.control(batchLabel4), toWide(text));
    };
    frontEnd.setScanCheckAvailable = [self](bool enabled, const Text& toolTip) {
        const HWND box = self->laidOut.control(batchCheck1);
        ::EnableWindow(box, enabled ? TRUE : FALSE);
        setToolTip(*self, box, toolTip);
    };
    frontEnd.watchScans = [self](bool watch) {
        hotkeys::watchScans(watch ? self->laidOut.window : nullptr, scanFound);
    };
    frontEnd.pictures = pictureFrontEnd([self] { return self->laidOut.window; },
                                        [self] { return self->laidOut.canvas.devicePixels().ratio(); }, showMessage);
}

// WM_CONTEXTMENU of a window's canvas: the menu of `items` where it was
// asked for (by the keyboard: at the canvas's centre), and the command
// chosen, if any.
std::optional<CanvasCommand> canvasMenu(const LaidOutWindow& laidOut, LPARAM lParam,
                                        const std::vector<CanvasMenuItem>& items)
{
    const HWND canvas = laidOut.canvas.window();
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (at.x == -1 && at.y == -1) {
        RECT place{};
        ::GetWindowRect(canvas, &place);
        at = POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    }
    return trackCanvasMenu(laidOut.window, at, items);
}

bool batchWindowMessage(BatchView& view, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        if (view.laidOut.controls.empty() || HIWORD(wParam) != BN_CLICKED) return false;
        const HWND control = reinterpret_cast<HWND>(lParam);
        const BatchFrontEnd& frontEnd = view.frontEnd;
        if (control == view.laidOut.control(batchButton1)) {
            chooseBatchFile(frontEnd);
        } else if (control == view.laidOut.control(batchButton3)) {
            startBatch(frontEnd);
        } else if (control == view.laidOut.control(batchButton2)) {
            openBatchFile(frontEnd, windowTextOf(view.laidOut.control(batchEdit1)));
        } else if (control == view.laidOut.control(batchCheck1)) {
            scanCheckToggled(frontEnd, ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
        }
        return true;
    }
    case scanFound:
        for (const std::wstring& scan : hotkeys::takeScans()) batchScanned(view.frontEnd, unicodeToGbk(scan));
        return true;
    case WM_DROPFILES:
        // Brought forward, as the file it now shows.
        if (const auto file = droppedFile(wParam)) {
            ::SetForegroundWindow(window);
            loadChosenBatchFile(view.frontEnd, *file);
        }
        return true;
    case WM_HOTKEY:
        // The press goes to the feedback of the facility's target label,
        // 标签2 of this window.
        if (hotkeys::targetLabel() == view.laidOut.control(batchLabel2)) {
            hotKeyStep(view.frontEnd, static_cast<int>(wParam));
        }
        return true;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != view.laidOut.canvas.window()) return false;
        if (const auto command = canvasMenu(view.laidOut, lParam, batchCanvasMenu())) {
            batchCanvasCommand(view.frontEnd, *command);
        }
        return true;
    case WM_CLOSE:
        // Destroyed by the behaviour layer, at once or once the calls into
        // it that are running have returned; out of sight until then.
        batchWindowClosing(view.frontEnd);
        if (::IsWindow(window)) ::ShowWindow(window, SW_HIDE);
        return true;
    case WM_DESTROY: batchWindowDestroyed(view.frontEnd); return true;
    case WM_NCDESTROY:
        unbindObject(window);
        std::erase_if(batchViews, [&view](const std::unique_ptr<BatchView>& held) { return held.get() == &view; });
        return true;
    default: return false;
    }
}

const auto batchWindowProc = windowProcedure<BatchView, batchWindowMessage>;

void createBatchWindow()
{
    BatchView* view = batchViews.emplace_back(std::make_unique<BatchView>()).get();
    makeFrontEnd(*view);
    if (!registerWindowClass(batchWindowClass, batchWindowProc, faceBrush()) ||
        !createLaidOutWindow(view->laidOut, batchWindowLayout, batchWindowClass, view)) {
        // Its end, as the user's closing would bring it.
        if (view->laidOut.window) {
            ::DestroyWindow(view->laidOut.window);
        } else {
            batchWindowDestroyed(view->frontEnd);
            batchViews.pop_back();
        }
        return;
    }
    // At another DPI the line shown is laid out anew; a canvas still blank
    // stays blank.
    view->laidOut.redraw = [view] { batchScaleChanged(view->frontEnd); };
    batchScanCheckAvailable(view->frontEnd, hotkeys::seesKeys());
    ::DragAcceptFiles(view->laidOut.window, TRUE);
    ::ShowWindow(view->laidOut.window, SW_SHOWNORMAL);
    ::UpdateWindow(view->laidOut.window);
}

// --- the main window ----------------------------------------------------------

struct MainView {
    LaidOutWindow laidOut;
    HWND lastFocus = nullptr;
};

std::unique_ptr<MainView> mainView;

// 按钮1 acts on the batch window made last; the canvas's pictures are set
// when the window is made.
MainFrontEnd mainFrontEnd{
    createBatchWindow,
    [] { return lastBatchView() && ::IsIconic(lastBatchView()->laidOut.window); },
    [] {
        if (lastBatchView()) ::ShowWindow(lastBatchView()->laidOut.window, SW_RESTORE);
    },
    [] {
        if (lastBatchView()) ::SetForegroundWindow(lastBatchView()->laidOut.window);
    },
    PictureFrontEnd{},
    [](const Text& path) {
        if (lastBatchView()) loadChosenBatchFile(lastBatchView()->frontEnd, path);
    },
};

bool isChecked(HWND radioButton) { return ::SendMessageW(radioButton, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void redrawMain(MainView& view)
{
    const LaidOutWindow& laidOut = view.laidOut;
    redrawCanvas(view.laidOut.canvas, mainWindowLayout,
                 mainTextChanged(drawnTextOf(laidOut.control(mainEdit1)), isChecked(laidOut.control(mainRadio1)),
                                 isChecked(laidOut.control(mainRadio2))));
}

// A paste into the main window's 编辑框1: the clipboard's text without the
// line ends at its end, put in place of the selection (and undone as one).
LRESULT CALLBACK mainEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PASTE) {
        if ((::GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0) return 0;
        if (const std::optional<std::wstring> text = clipboardText(edit)) {
            const std::wstring pasted = mainEditPaste(*text);
            ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
        }
        return 0;
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

bool mainWindowMessage(MainView& view, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DROPFILES:
        if (const auto file = droppedFile(wParam)) openFileInBatchWindow(mainFrontEnd, *file);
        return true;
    case WM_COMMAND: {
        const HWND control = reinterpret_cast<HWND>(lParam);
        if (view.laidOut.controls.empty()) return false;
        if (control == view.laidOut.control(mainEdit1) && HIWORD(wParam) == EN_CHANGE) {
            redrawMain(view);
            return true;
        }
        if (control == view.laidOut.control(mainButton1) && HIWORD(wParam) == BN_CLICKED) {
            openOrRaiseBatchWindow(mainFrontEnd);
            return true;
        }
        return false;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != view.laidOut.canvas.window()) return false;
        if (const auto command = canvasMenu(view.laidOut, lParam, mainCanvasMenu())) {
            mainCanvasCommand(mainFrontEnd, *command);
        }
        return true;
    case WM_DESTROY: mainWindow = nullptr; return true;
    case WM_NCDESTROY:
        unbindObject(window);
        mainView.reset();
        return true;
    default: return false;
    }
}

const auto mainWindowProc = windowProcedure<MainView, mainWindowMessage>;

bool openMainWindow()
{
    mainView = std::make_unique<MainView>();
    MainView* view = mainView.get();
    if (!registerWindowClass(mainWindowClass, mainWindowProc, faceBrush()) ||
        !createLaidOutWindow(view->laidOut, mainWindowLayout, mainWindowClass, view)) {
        return false;
    }
    mainWindow = view->laidOut.window;
    mainFrontEnd.pictures = pictureFrontEnd(
        [] { return mainWindow; }, [view] { return view->laidOut.canvas.devicePixels().ratio(); }, showMessage);
    // At another DPI the barcode of the edit box's text is drawn anew.
    view->laidOut.redraw = [view] { redrawMain(*view); };
    ::SetWindowSubclass(view->laidOut.control(mainEdit1), mainEditProc, 2, 0);
    ::DragAcceptFiles(mainWindow, TRUE);
    // Typing goes to the edit box from the start.
    view->lastFocus = view->laidOut.control(mainEdit1);
    ::ShowWindow(mainWindow, SW_SHOWNORMAL);
    ::UpdateWindow(mainWindow);
    ::SetFocus(view->lastFocus);
    return true;
}

// Tab between the controls of whichever window of the program has the
// keyboard.
bool dialogMessage(MSG& message)
{
    const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (!root) return false;
    wchar_t className[64] = {};
    ::GetClassNameW(root, className, 64);
    if (std::wstring_view(className) != mainWindowClass && std::wstring_view(className) != batchWindowClass) {
        return false;
    }
    return ::IsDialogMessageW(root, &message) != 0;
}

// The copy and paste keys in a batch window, where no edit box has the
// keyboard; true when the key was one. While no control has the focus
// (按钮3 has just disabled itself) the window's keys come as system keys.
bool batchCanvasKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    const std::optional<CanvasCommand> command = batchKeyCommand(
        message.wParam, ::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_MENU) < 0);
    if (!command) return false;
    wchar_t className[64] = {};
    ::GetClassNameW(message.hwnd, className, 64);
    if (::lstrcmpiW(className, L"Edit") == 0) return false;
    const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    for (const std::unique_ptr<BatchView>& view : batchViews) {
        if (view->laidOut.window != root) continue;
        batchCanvasCommand(view->frontEnd, *command);
        return true;
    }
    return false;
}

void runMessageLoop()
{
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (batchCanvasKey(message)) continue;
        if (dialogMessage(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // No thread may outlive the loop: a running one would end the process
    // with an error at exit.
    hotkeys::releaseAll();
}

std::vector<Text> commandLineFiles()
{
    const std::optional<std::wstring> file = fileArgument(::GetCommandLineW());
    if (!file) return {};
    return {wideToGbk(*file)};
}

}  // namespace

std::wstring mainEditPaste(std::wstring_view clipboard)
{
    // The rule only drops line ends at the end, one code unit each in
    // either form: the copied text is cut by as many, so a character GBK
    // lacks is pasted as it was.
    const Text copied = unicodeToGbk(clipboard);
    const std::size_t dropped = copied.size() - pastedMainText(copied).size();
    return std::wstring(clipboard.substr(0, clipboard.size() - dropped));
}

std::optional<CanvasCommand> batchKeyCommand(WPARAM key, bool control, bool shift, bool alt)
{
    if (alt) return std::nullopt;
    if (control && (key == 'C' || (key == VK_INSERT && !shift))) return CanvasCommand::copyBarcode;
    if ((control && key == 'V') || (shift && !control && key == VK_INSERT)) return CanvasCommand::pasteList;
    return std::nullopt;
}

int runProgram()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    // The folder dialog is a COM object.
    const ComApartment com;
    return startProgram({
        [](const Text& text) { showBox(text, messages::errorTitle, MB_ICONERROR); },
        // Not exit(): the hot key thread may still run.
        [] { ::ExitProcess(static_cast<UINT>(-1)); },
        openMainWindow,
        runMessageLoop,
        // The file the desktop names (a drop on the program's icon, Open
        // with), as the program writes paths.
        commandLineFiles(),
        [](const Text& path) { openFileInBatchWindow(mainFrontEnd, path); },
    });
}
