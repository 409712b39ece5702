#include "app/batch_window.h"

#include "app/globals.h"
#include "app/texts.h"
#include "base/file_text.h"

#include <set>
#include <vector>

namespace {

// The calls into this layer running now, nested ones included, and the
// windows closed meanwhile: each is destroyed once the outermost call has
// returned. Neither belongs to Globals: a window closed before a restart of
// the state must still be destroyed.
int callsRunning = 0;
struct ClosedWindow {
    int window;
    std::function<void()> destroy;
};
std::vector<ClosedWindow> closedWindows;
// The numbers of every window closed in this run: a window closed twice is
// destroyed once.
std::set<int> everClosed;

void destroyClosedWindows()
{
    // Taken out first: destroying a window calls batchWindowDestroyed.
    std::vector<ClosedWindow> closed;
    closed.swap(closedWindows);
    for (ClosedWindow& window : closed) window.destroy();
}

// Every routine of this file that a front end calls runs inside one.
class CallScope {
public:
    CallScope() { ++callsRunning; }
    ~CallScope()
    {
        if (--callsRunning == 0) destroyClosedWindows();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

void destroyAfterCalls(const BatchFrontEnd& frontEnd)
{
    if (!frontEnd.destroyWindow || !everClosed.insert(frontEnd.window).second) return;
    // A copy: the front end's own member goes with the window it destroys.
    closedWindows.push_back({frontEnd.window, frontEnd.destroyWindow});
}

void forgetClosedWindow(int window)
{
    std::erase_if(closedWindows, [window](const ClosedWindow& closed) { return closed.window == window; });
}

// Numbers every window of the run, also across initGlobals, so a window
// built before a restart of the state is never taken for a later one.
int lastWindowNumber = 0;

bool isOpenWindow(int window) { return window != 0 && window == globals().batchWindow.window; }

// nextLineNumber is one past the line on show, so up to 2 the first line (or
// none yet) is shown and no line comes before it.
bool noLineBefore(const Globals& values) { return values.nextLineNumber <= 2; }

bool noLineAfter(const Globals& values) { return values.nextLineNumber > values.batchLines.count(); }

void showNextLine(Globals& values)
{
    values.currentLine = Text(values.batchLines.at(values.nextLineNumber));
    ++values.nextLineNumber;
}

void showPreviousLine(Globals& values)
{
    --values.nextLineNumber;
    values.currentLine = Text(values.batchLines.at(values.nextLineNumber - 1));
}

// A line of the file on the canvas: code set A.
CanvasDrawing lineDrawing(const Text& line) { return {true, codeSetA, line}; }

// The number of the line of the list on show, 0 when none is: nothing drawn
// yet in this window, no file confirmed in it, or a list loaded since.
int shownLineNumber(const Globals& values)
{
    const int line = values.nextLineNumber - 1;
    if (!values.batchWindow.shownLine || !batchFileLoaded() || line < 1 || line > values.batchLines.count()) return 0;
    return line;
}

// 标签4, unless it is to keep what it shows.
void showStatus(const BatchFrontEnd& frontEnd)
{
    if (!frontEnd.showStatus) return;
    Globals& values = globals();
    const std::optional<StatusLine> status =
        values.batchWindow.scanCheck.status(shownLineNumber(values), values.batchLines.count());
    if (status) frontEnd.showStatus(status->text, status->red);
}

// The common end of start and of every step. currentLine becomes what
// drawBarcode leaves of it, its half-width folding, which is also what the
// result label shows.
void redraw(const BatchFrontEnd& frontEnd)
{
    Globals& values = globals();
    values.currentLine = toHalfWidth(values.currentLine);
    values.batchWindow.shownLine = values.currentLine;
    frontEnd.redraw(lineDrawing(values.currentLine));
    showStatus(frontEnd);
}

// Shows the box, then redraws unless the window has closed while the box was
// open.
void showMessageThenRedraw(const BatchFrontEnd& frontEnd, const char* text, int style)
{
    const int window = frontEnd.window;
    frontEnd.showMessage(Text(text), style);
    if (isOpenWindow(window)) redraw(frontEnd);
}

void reportRefusal(const BatchFrontEnd& frontEnd)
{
    BatchWindowState& state = globals().batchWindow;
    // Without the two keys the window can only show the first line.
    if (!state.nextRefused || !state.previousRefused || state.refusalShown) return;
    state.refusalShown = true;
    frontEnd.showMessage(Text(messages::hotKeysRefused), errorMessageStyle);
}

void releaseKeys(const BatchFrontEnd& frontEnd)
{
    Globals& values = globals();
    if (values.batchWindow.keysReleased) return;
    values.batchWindow.keysReleased = true;
    // Space and Backspace belong to every other program again once the
    // window is gone; the ids stay stored, as the navigation state does.
    if (frontEnd.stopKeyRefusals) frontEnd.stopKeyRefusals();
    if (values.nextKeyId != 0) frontEnd.releaseKey(values.nextKeyId);
    if (values.previousKeyId != 0) frontEnd.releaseKey(values.previousKeyId);
}

void stopWatchingScans(const BatchFrontEnd& frontEnd)
{
    ScanCheck& check = globals().batchWindow.scanCheck;
    if (!check.checking()) return;
    check.setChecking(false);
    if (frontEnd.watchScans) frontEnd.watchScans(false);
}

}  // namespace

int openBatchWindow()
{
    BatchWindowState& state = globals().batchWindow;
    state = BatchWindowState{};
    state.window = ++lastWindowNumber;
    return state.window;
}

void chooseBatchFile(const BatchFrontEnd& frontEnd)
{
    const CallScope scope;
    const int window = frontEnd.window;
    if (!isOpenWindow(window)) return;
    const std::optional<Text> chosen = frontEnd.chooseFile(globals().batchWindow.dialogFileName);
    // The dialog runs a loop of its own; its window may have closed.
    if (!isOpenWindow(window)) return;
    BatchWindowState& state = globals().batchWindow;
    // A cancel keeps a pasted list: there is no file of it to load again.
    if (!chosen && state.pastedList) return;
    if (chosen) state.dialogFileName = *chosen;
    // Written whatever the outcome: a cancel loads the previous choice.
    const Text path = state.dialogFileName;
    frontEnd.writePath(path);
    loadBatchFile(frontEnd, path);
}

namespace {

// A list loaded, from a file or the clipboard: the navigation starts over,
// and no line of the list before stays on the screen.
void loadList(const BatchFrontEnd& frontEnd, SharedText text, bool pasted)
{
    frontEnd.setStartEnabled(true);
    Globals& values = globals();
    values.batchFileText = std::move(text);
    values.batchLines = splitLines(values.batchFileText);
    values.nextLineNumber = 1;
    values.batchWindow.pastedList = pasted;
    // No line of a list no longer loaded stays on the screen, nor comes back
    // with the redraw after a message.
    values.currentLine.clear();
    if (values.batchWindow.shownLine) {
        values.batchWindow.shownLine.reset();
        frontEnd.redraw(CanvasDrawing{});
    }
    values.batchWindow.scanCheck.forgetConfirmations();
    showStatus(frontEnd);

    // A key still claimed would be refused; claim both afresh so every press
    // arrives under the ids stored now.
    if (values.nextKeyId != 0) frontEnd.releaseKey(values.nextKeyId);
    if (values.previousKeyId != 0) frontEnd.releaseKey(values.previousKeyId);
    values.nextKeyId = frontEnd.claimKey(spaceKey);
    values.previousKeyId = frontEnd.claimKey(backspaceKey);
    BatchWindowState& state = values.batchWindow;
    state.keysReleased = false;
    state.nextRefused = values.nextKeyId == 0;
    state.previousRefused = values.previousKeyId == 0;
    reportRefusal(frontEnd);
}

}  // namespace

void loadBatchFile(const BatchFrontEnd& frontEnd, const Text& path)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    loadList(frontEnd, fileText(readFile(path)), false);
}

void loadChosenBatchFile(const BatchFrontEnd& frontEnd, const Text& path)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    globals().batchWindow.dialogFileName = path;
    frontEnd.writePath(path);
    loadBatchFile(frontEnd, path);
}

void pasteBatchList(const BatchFrontEnd& frontEnd)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    const std::optional<Text> text = frontEnd.readClipboardText ? frontEnd.readClipboardText() : std::nullopt;
    if (!text || compareText(*text, "") == 0) {
        frontEnd.showMessage(Text(texts::clipboardEmpty), plainMessageStyle);
        return;
    }
    frontEnd.writePath(Text(texts::clipboardPath));
    loadList(frontEnd, bytesToText(Bytes(*text)), true);
}

void startBatch(const BatchFrontEnd& frontEnd)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    // Once a path load: disabled also when it only shows a message.
    frontEnd.setStartEnabled(false);
    Globals& values = globals();
    if (!batchFileLoaded()) {
        frontEnd.showMessage(Text(texts::chooseFirst), plainMessageStyle);
        return;
    }
    if (noLineAfter(values)) return showMessageThenRedraw(frontEnd, texts::atTheEnd, plainMessageStyle);
    showNextLine(values);
    redraw(frontEnd);
}

void hotKeyStep(const BatchFrontEnd& frontEnd, int id)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    Globals& values = globals();
    // Granted ids are never 0; a 0 only stands for a refused claim.
    const bool forward = id != 0 && id == values.nextKeyId;
    const bool back = id != 0 && !forward && id == values.previousKeyId;
    if ((forward || back) && !batchFileLoaded())
        return showMessageThenRedraw(frontEnd, texts::chooseFirst, plainMessageStyle);
    if (forward) {
        if (noLineAfter(values)) return showMessageThenRedraw(frontEnd, texts::noMore, errorMessageStyle);
        showNextLine(values);
    } else if (back) {
        if (noLineBefore(values)) return showMessageThenRedraw(frontEnd, texts::noMore, errorMessageStyle);
        showPreviousLine(values);
    }
    redraw(frontEnd);
}

void batchKeyRefused(const BatchFrontEnd& frontEnd, int id)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window) || id == 0) return;
    Globals& values = globals();
    if (id == values.nextKeyId) values.batchWindow.nextRefused = true;
    if (id == values.previousKeyId) values.batchWindow.previousRefused = true;
    reportRefusal(frontEnd);
}

void openBatchFile(const BatchFrontEnd& frontEnd, const Text& pathBoxText)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    if (globals().batchWindow.pastedList) {
        frontEnd.showMessage(Text(texts::noFileToOpen), plainMessageStyle);
        return;
    }
    // The hint and the empty text name no file: nothing opens, nothing is
    // said.
    if (compareText(pathBoxText, "") == 0) return;
    // Only an existing file: a folder or a name typed over the path opens
    // nothing.
    if (!isExistingFile(pathBoxText)) return;
    frontEnd.openFile(pathBoxText);
}

void batchScaleChanged(const BatchFrontEnd& frontEnd)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    const std::optional<Text>& line = globals().batchWindow.shownLine;
    if (line) frontEnd.redraw(lineDrawing(*line));
}

void batchCanvasCommand(const BatchFrontEnd& frontEnd, CanvasCommand command)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    PictureFrontEnd pictures = frontEnd.pictures;
    pictures.windowOpen = [window = frontEnd.window] { return isOpenWindow(window); };
    if (command == CanvasCommand::pasteList) return pasteBatchList(frontEnd);
    const double ratio = canvasRatioOf(pictures);
    if (command != CanvasCommand::exportAll) return pictureCommand(pictures, command, batchCanvasSymbol(ratio));
    if (batchFileLoaded()) exportLines(pictures, globals().batchLines, batchCanvasPlace(ratio));
}

void batchWindowClosing(const BatchFrontEnd& frontEnd)
{
    const CallScope scope;
    destroyAfterCalls(frontEnd);
    if (!isOpenWindow(frontEnd.window)) return;
    stopWatchingScans(frontEnd);
    releaseKeys(frontEnd);
    globals().batchWindow.window = 0;
    if (frontEnd.handFocusToMainWindow) frontEnd.handFocusToMainWindow();
}

void batchWindowDestroyed(const BatchFrontEnd& frontEnd)
{
    const CallScope scope;
    // Gone already: nothing is left to destroy.
    forgetClosedWindow(frontEnd.window);
    if (!isOpenWindow(frontEnd.window)) return;
    stopWatchingScans(frontEnd);
    releaseKeys(frontEnd);
    globals().batchWindow.window = 0;
}

void batchScanCheckAvailable(const BatchFrontEnd& frontEnd, bool keysSeen)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window) || !frontEnd.setScanCheckAvailable) return;
    // Never a box that is checked and checks nothing.
    frontEnd.setScanCheckAvailable(keysSeen, keysSeen ? Text() : Text(texts::scanCheckUnavailable));
}

void scanCheckToggled(const BatchFrontEnd& frontEnd, bool checked)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    ScanCheck& check = globals().batchWindow.scanCheck;
    if (check.checking() != checked && frontEnd.watchScans) frontEnd.watchScans(checked);
    check.setChecking(checked);
    showStatus(frontEnd);
}

void batchScanned(const BatchFrontEnd& frontEnd, const Text& scanned)
{
    const CallScope scope;
    if (!isOpenWindow(frontEnd.window)) return;
    Globals& values = globals();
    switch (values.batchWindow.scanCheck.judge(scanned, shownLineNumber(values), values.batchLines.count(),
                                               values.currentLine)) {
    case ScanVerdict::ignored: return;
    case ScanVerdict::stepsOn:
        // As Space steps: the judge saw a line after this one.
        showNextLine(values);
        return redraw(frontEnd);
    case ScanVerdict::lastLine: return showStatus(frontEnd);
    case ScanVerdict::differs:
        if (frontEnd.showStatus) {
            const auto fits = [&](std::string_view text) {
                return !frontEnd.statusFits || frontEnd.statusFits(Text(text));
            };
            const StatusLine status = mismatchStatus(scanned, fits);
            frontEnd.showStatus(status.text, status.red);
        }
        return;
    }
}
