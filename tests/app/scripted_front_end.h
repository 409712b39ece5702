#pragma once

// A batch window's front end made of a script: it records every call the
// layer makes, in order, answers the dialog from a queue, and claims keys
// the way the system does (a key still claimed, or one another program
// holds, is refused). Its message box is "open" while showMessage runs:
// whileBoxOpen may forward further events from there, as a box's own loop
// does.

#include "app/batch_window.h"
#include "app/globals.h"
#include "tests/support/fatal_error_trap.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace app_test {

// One call of the layer on the front end.
struct Call {
    enum Kind {
        dialog, message, path, startEnabled, claim, release, stopRefusals, redraw, open, focus, destroy, clear, clipboard
    };

    Kind kind;
    Text text;       // dialog: the initial file; message, path, redraw, open: the text
    int number = 0;  // message: the style; startEnabled: 1 or 0; claim: the key; release: the id;
                     // redraw: the code set

    friend bool operator==(const Call&, const Call&) = default;
};

inline Call dialogOpened(const Text& initialFile) { return {Call::dialog, initialFile}; }
inline Call message(const Text& text, int style) { return {Call::message, text, style}; }
inline Call pathWritten(const Text& path) { return {Call::path, path}; }
inline Call startEnabled(bool enabled) { return {Call::startEnabled, {}, enabled ? 1 : 0}; }
inline Call claimed(int keyCode) { return {Call::claim, {}, keyCode}; }
inline Call released(int id) { return {Call::release, {}, id}; }
inline Call refusalsStopped() { return {Call::stopRefusals, {}, 0}; }
// A line drawn in code set A, and shown in 标签1.
inline Call redrawn(const Text& line) { return {Call::redraw, line, codeSetA}; }
// 画板1 cleared and 标签1 emptied, nothing drawn.
inline Call cleared() { return {Call::clear, {}, 0}; }
// The clipboard's text read.
inline Call clipboardRead() { return {Call::clipboard, {}, 0}; }
inline Call opened(const Text& path) { return {Call::open, path}; }
inline Call focusHandedBack() { return {Call::focus, {}, 0}; }
inline Call windowDestroyed() { return {Call::destroy, {}, 0}; }

inline std::ostream& operator<<(std::ostream& out, const Call& call)
{
    static const char* const names[] = {"dialog", "message", "path",    "startEnabled", "claim",
                                        "release", "stopRefusals", "redraw", "open", "focus",
                                        "destroy", "clear", "clipboard"};
    out << names[call.kind];
    if (!call.text.empty()) out << " \"" << call.text << '"';
    if (call.number != 0) out << ' ' << call.number;
    return out;
}

class ScriptedFrontEnd {
public:
    ScriptedFrontEnd()
    {
        frontEnd.window = openBatchWindow();
        frontEnd.chooseFile = [this](const Text& initialFile) -> std::optional<Text> {
            record(dialogOpened(initialFile));
            if (answers.empty()) return std::nullopt;
            const std::optional<Text> answer = answers.front();
            answers.pop_front();
            return answer;
        };
        frontEnd.showMessage = [this](const Text& text, int style) {
            record(message(text, style));
            ++openBoxes;
            if (whileBoxOpen) whileBoxOpen(text);
            --openBoxes;
        };
        frontEnd.writePath = [this](const Text& path) { record(pathWritten(path)); };
        frontEnd.setStartEnabled = [this](bool enabled) {
            record(startEnabled(enabled));
            startButtonEnabled = enabled;
        };
        frontEnd.claimKey = [this](int keyCode) {
            record(claimed(keyCode));
            for (const auto& [id, key] : claims) {
                if (key == keyCode) return 0;
            }
            if (heldElsewhere.count(keyCode)) return 0;
            const int id = nextId++;
            claims[id] = keyCode;
            return id;
        };
        frontEnd.releaseKey = [this](int id) {
            record(released(id));
            claims.erase(id);
        };
        frontEnd.stopKeyRefusals = [this] { record(refusalsStopped()); };
        frontEnd.redraw = [this](const CanvasDrawing& drawing) {
            if (!drawing.draw) {
                EXPECT_TRUE(drawing.text.empty()) << "a cleared canvas leaves 标签1 empty";
                record(cleared());
                shownLine.clear();
                return;
            }
            record({Call::redraw, drawing.text, drawing.codeSet});
            shownLine = drawing.text;
        };
        frontEnd.openFile = [this](const Text& path) { record(opened(path)); };
        frontEnd.readClipboardText = [this]() -> std::optional<Text> {
            record(clipboardRead());
            return clipboard;
        };
        frontEnd.handFocusToMainWindow = [this] { record(focusHandedBack()); };
        frontEnd.destroyWindow = [this] {
            record(windowDestroyed());
            destroyed = true;
        };
    }
    ScriptedFrontEnd(const ScriptedFrontEnd&) = delete;
    ScriptedFrontEnd& operator=(const ScriptedFrontEnd&) = delete;

    // What a user does.
    void choose(const Text& path)
    {
        answers.push_back(path);
        chooseBatchFile(frontEnd);
    }
    void cancelDialog()
    {
        answers.push_back(std::nullopt);
        chooseBatchFile(frontEnd);
    }
    void start() { startBatch(frontEnd); }
    void paste(const std::optional<Text>& text)
    {
        clipboard = text;
        pasteBatchList(frontEnd);
    }
    void pressSpace() { hotKeyStep(frontEnd, globals().nextKeyId); }
    void pressBackspace() { hotKeyStep(frontEnd, globals().previousKeyId); }
    void close() { batchWindowClosing(frontEnd); }

    // The calls since the last take, and forgets them.
    std::vector<Call> take()
    {
        std::vector<Call> taken;
        taken.swap(calls);
        return taken;
    }

    // The calls that were messages.
    std::vector<Call> messages() const
    {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.kind == Call::message) found.push_back(call);
        return found;
    }

    BatchFrontEnd frontEnd;
    std::deque<std::optional<Text>> answers;
    // What the clipboard holds as text, in GBK; nothing when no text.
    std::optional<Text> clipboard;
    std::function<void(const Text& text)> whileBoxOpen;
    int openBoxes = 0;
    std::map<int, int> claims;  // id -> key code, not yet released
    std::set<int> heldElsewhere;
    int nextId = 101;
    bool startButtonEnabled = false;
    Text shownLine;
    // A front end that has been destroyed: any call on it fails the test.
    bool destroyed = false;
    std::vector<Call> calls;

private:
    void record(const Call& call)
    {
        EXPECT_FALSE(destroyed) << "call on a destroyed front end: " << call;
        calls.push_back(call);
    }
};

// The program-wide state made afresh for each test. A read outside the
// lines is a fatal error: here it fails the test alone.
class ProgramStateTest : public FatalErrorTrap {
protected:
    void SetUp() override
    {
        FatalErrorTrap::SetUp();
        initGlobals();
    }
    void TearDown() override
    {
        releaseGlobals();
        FatalErrorTrap::TearDown();
    }
};

// Files in a folder of the test's own, written byte for byte; their paths
// are plain ASCII, so GBK and the file system agree on them.
class Files {
public:
    Files()
    {
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("app_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   std::to_string(counter()++));
        std::filesystem::create_directories(folder_);
    }
    ~Files()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    Text write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    Text missing(const std::string& name) const { return (folder_ / name).string(); }
    Text folder() const { return folder_.string(); }

private:
    static int& counter()
    {
        static int value = 0;
        return value;
    }
    std::filesystem::path folder_;
};

}  // namespace app_test
