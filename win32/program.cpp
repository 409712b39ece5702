#include "win32/program.h"

#include "app/batch_window.h"
#include "app/globals.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/texts.h"
#include "base/fatal_error.h"
#include "base/wide_text.h"
#include "render/quiet_zone.h"
#include "symbology/symbol_table.h"
#include "win32/hotkeys.h"
#include "win32/laid_out_window.h"
#include "win32/wide.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

int openWindows = 0;
HWND mainWindow = nullptr;

// --- message boxes and the fatal error box -----------------------------------

void showMessageBox(const Text& text, int style)
{
    // No owner; MB_TASKMODAL disables every window of the program until OK.
    const UINT icon = style == errorMessageStyle ? MB_ICONERROR : 0;
    ::MessageBoxW(nullptr, toWide(text).c_str(), toWide(texts::messageTitle).c_str(), MB_OK | MB_TASKMODAL | icon);
}

void showFatalError(int code, const std::string& message)
{
    const std::string text = fatalErrorText(code, message);
    writeFatalErrorText(text);
    ::MessageBoxW(nullptr, toWide(text).c_str(), toWide(messages::errorTitle).c_str(),
                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ::ExitProcess(static_cast<UINT>(-1));
}

void windowOpened() { ++openWindows; }

void windowClosed()
{
    // The loop ends when the last window of the program has closed.
    if (--openWindows == 0) ::PostQuitMessage(0);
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

// --- the main window ----------------------------------------------------------

struct MainView {
    LaidOutWindow laidOut;
    HWND lastFocus = nullptr;
};

void openBatchWindowView();

void redrawMain(MainView& view)
{
    const HWND edit = view.laidOut.control(mainEdit1);
    const bool radio1 = ::SendMessageW(view.laidOut.control(mainRadio1), BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool radio2 = ::SendMessageW(view.laidOut.control(mainRadio2), BM_GETCHECK, 0, 0) == BST_CHECKED;
    const MainWindowDrawing drawing = mainTextChanged(windowTextOf(edit), radio1, radio2);
    Win32Canvas& canvas = view.laidOut.canvas;
    canvas.clear();
    if (!drawing.draw) return;
    Text text = drawing.text;
    const ControlLayout& row = mainWindowLayout.controls[mainCanvas1];
    drawBarcodeWithQuietZone(canvas, text, drawing.codeSet, mainWindowLayout.clientWidth, row.x);
}

// The view a window was created with (the last argument of CreateWindowExW),
// kept in its user data from WM_NCCREATE on; null for the messages before.
template <typename View>
View* viewOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<View*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = viewOf<MainView>(window, message, lParam);
    if (!view) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (handleLayoutMessage(view->laidOut, message, wParam, lParam, result)) return result;
    if (keepFocus(window, message, wParam, view->lastFocus)) return 0;
    switch (message) {
    case WM_COMMAND: {
        const HWND control = reinterpret_cast<HWND>(lParam);
        if (!view->laidOut.controls.empty()) {
            if (control == view->laidOut.control(mainEdit1) && HIWORD(wParam) == EN_CHANGE) {
                redrawMain(*view);
                return 0;
            }
            if (control == view->laidOut.control(mainButton1) && HIWORD(wParam) == BN_CLICKED) {
                openBatchWindowView();
                return 0;
            }
        }
        break;
    }
    case WM_DESTROY:
        mainWindow = nullptr;
        windowClosed();
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete view;
        return 0;
    default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// --- the batch window ---------------------------------------------------------

struct BatchView {
    LaidOutWindow laidOut;
    HWND lastFocus = nullptr;
    BatchFrontEnd frontEnd;
    bool closing = false;
};

// Views whose window is gone are freed only when no routine of app/ runs:
// a routine waiting in a message box may still hold its front end.
int routinesRunning = 0;
std::vector<BatchView*> finishedViews;
BatchView* openBatch = nullptr;

template <typename Routine>
void runRoutine(Routine routine)
{
    ++routinesRunning;
    routine();
    if (--routinesRunning == 0) {
        for (BatchView* view : finishedViews) delete view;
        finishedViews.clear();
    }
}

std::optional<Text> chooseFile(BatchView& view, const Text& initialFile)
{
    std::wstring filter = toWide(texts::textFileFilter);
    filter.push_back(L'\0');
    filter += toWide(texts::textFilePattern);
    filter.push_back(L'\0');
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring initial = toWide(initialFile);
    if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = view.laidOut.window;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // An existing file in an existing folder, no read-only box; the dialog
    // may change the current folder.
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
    return wideToGbk(file.data());
}

void redrawBatch(BatchView& view, const Text& line)
{
    Win32Canvas& canvas = view.laidOut.canvas;
    canvas.clear();
    Text text = line;
    const ControlLayout& row = batchWindowLayout.controls[batchCanvas1];
    drawBarcodeWithQuietZone(canvas, text, codeSetA, batchWindowLayout.clientWidth, row.x);
    ::SetWindowTextW(view.laidOut.control(batchLabel1), toWide(line).c_str());
}

void makeFrontEnd(BatchView& view)
{
    BatchView* self = &view;
    BatchFrontEnd& frontEnd = view.frontEnd;
    frontEnd.window = openBatchWindow();
    frontEnd.chooseFile = [self](const Text& initialFile) { return chooseFile(*self, initialFile); };
    frontEnd.showMessage = [](const Text& text, int style) { showMessageBox(text, style); };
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
    frontEnd.redraw = [self](const Text& line) { redrawBatch(*self, line); };
    frontEnd.openFile = [](const Text& path) {
        // The shell's default action for the file's type: no verb.
        ::ShellExecuteW(nullptr, nullptr, toWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    frontEnd.handFocusToMainWindow = [] {
        if (!mainWindow) return;
        ::SetForegroundWindow(mainWindow);
        ::SetFocus(mainWindow);
    };
}

LRESULT CALLBACK batchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = viewOf<BatchView>(window, message, lParam);
    if (!view) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (handleLayoutMessage(view->laidOut, message, wParam, lParam, result)) return result;
    if (keepFocus(window, message, wParam, view->lastFocus)) return 0;
    switch (message) {
    case WM_COMMAND: {
        if (view->laidOut.controls.empty() || HIWORD(wParam) != BN_CLICKED) break;
        const HWND control = reinterpret_cast<HWND>(lParam);
        const BatchFrontEnd& frontEnd = view->frontEnd;
        if (control == view->laidOut.control(batchButton1)) {
            runRoutine([&] { chooseBatchFile(frontEnd); });
        } else if (control == view->laidOut.control(batchButton3)) {
            runRoutine([&] { startBatch(frontEnd); });
        } else if (control == view->laidOut.control(batchButton2)) {
            const Text path = windowTextOf(view->laidOut.control(batchEdit1));
            runRoutine([&] { openBatchFile(frontEnd, path); });
        }
        return 0;
    }
    case WM_HOTKEY:
        // The press goes to the feedback of the facility's target label,
        // 标签2 of this window.
        if (hotkeys::targetLabel() == view->laidOut.control(batchLabel2)) {
            const int id = static_cast<int>(wParam);
            runRoutine([&] { hotKeyStep(view->frontEnd, id); });
        }
        return 0;
    case WM_CLOSE:
        if (!view->closing) {
            view->closing = true;
            runRoutine([&] { batchWindowClosing(view->frontEnd); });
        }
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        runRoutine([&] { batchWindowDestroyed(view->frontEnd); });
        if (openBatch == view) openBatch = nullptr;
        windowClosed();
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (routinesRunning > 0) {
            finishedViews.push_back(view);
        } else {
            delete view;
        }
        return 0;
    default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void openBatchWindowView()
{
    if (openBatch && ::IsWindow(openBatch->laidOut.window)) {
        const HWND window = openBatch->laidOut.window;
        if (::IsIconic(window)) {
            ::ShowWindow(window, SW_RESTORE);
        } else {
            ::SetForegroundWindow(window);
        }
        return;
    }
    auto view = std::make_unique<BatchView>();
    makeFrontEnd(*view);
    if (!createLaidOutWindow(view->laidOut, batchWindowLayout, batchWindowClass, view.get())) {
        if (view->laidOut.window) ::DestroyWindow(view->laidOut.window);
        return;
    }
    // At another DPI the line shown is laid out anew; a canvas still blank
    // stays blank.
    BatchView* self = view.get();
    view->laidOut.redraw = [self] { batchScaleChanged(self->frontEnd); };
    windowOpened();
    openBatch = view.release();
    ::ShowWindow(openBatch->laidOut.window, SW_SHOWNORMAL);
    ::UpdateWindow(openBatch->laidOut.window);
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

}  // namespace

int runProgram()
{
    setFatalErrorHandler(showFatalError);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    initGlobals();
    std::atexit(releaseGlobals);
    loadSymbolTable();

    registerWindowClass(mainWindowClass, mainWindowProc);
    registerWindowClass(batchWindowClass, batchWindowProc);

    auto view = std::make_unique<MainView>();
    if (!createLaidOutWindow(view->laidOut, mainWindowLayout, mainWindowClass, view.get())) {
        fatalError(0, messages::mainWindowFailed);
    }
    mainWindow = view->laidOut.window;
    // At another DPI the barcode of the edit box's text is drawn anew.
    MainView* self = view.get();
    view->laidOut.redraw = [self] { redrawMain(*self); };
    // Typing goes to the edit box from the start.
    view->lastFocus = view->laidOut.control(mainEdit1);
    view.release();  // the window owns it now
    windowOpened();
    ::ShowWindow(mainWindow, SW_SHOWNORMAL);
    ::UpdateWindow(mainWindow);
    ::SetFocus(::GetDlgItem(mainWindow, 100 + mainEdit1));

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (dialogMessage(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // No thread may outlive the loop: a running one would end the process
    // with an error at exit.
    hotkeys::releaseAll();
    return static_cast<int>(message.wParam);
}
