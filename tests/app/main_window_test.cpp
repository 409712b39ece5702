// The main window's behaviour: what a change of the edit box draws, and in
// which code set; what 按钮1 does with the batch window.

#include "app/globals.h"
#include "app/main_window.h"
#include "scripted_front_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct DrawingRow {
    const char* name;
    Text editText;
    bool radio1;
    bool radio2;
    bool draw;
    CodeSet codeSet;
    Text text;  // what is drawn, and what mainText holds afterwards

    friend void PrintTo(const DrawingRow& row, std::ostream* out) { *out << row.name; }
};

class MainWindowDecision : public ::testing::TestWithParam<DrawingRow> {
protected:
    void SetUp() override { initGlobals(); }
    void TearDown() override { releaseGlobals(); }
};

const DrawingRow drawingRows[] = {
    {"empty_only_clears", "", true, false, false, codeSetA, ""},
    {"as_laid_out_set_A", "AB", true, false, true, codeSetA, "AB"},
    {"radio_2_set_B", "AB", false, true, true, codeSetB, "AB"},
    {"neither_set_C", "1234", false, false, true, codeSetC, "1234"},
    {"radio_1_wins", "AB", true, true, true, codeSetA, "AB"},
    {"full_width_folded", "\xA3\xC1\xA3\xC2", true, false, true, codeSetA, "AB"},
    {"ideographic_space_folded", "\xA1\xA1", true, false, true, codeSetA, " "},
    // Refusals are drawBarcode's: the text still goes to it.
    {"lower_case_still_drawn", "abc", true, false, true, codeSetA, "abc"},
    {"chinese_still_drawn", "\xd6\xd0", true, false, true, codeSetA, "\xd6\xd0"},
    {"a_space_is_no_empty_text", " ", true, false, true, codeSetA, " "},
};

TEST_P(MainWindowDecision, DrawsOrClears)
{
    const DrawingRow& row = GetParam();
    globals().mainText = "OLD";
    const CanvasDrawing drawing = mainTextChanged(row.editText, row.radio1, row.radio2);
    EXPECT_EQ(drawing.draw, row.draw);
    if (row.draw) {
        EXPECT_EQ(drawing.codeSet, row.codeSet);
        EXPECT_EQ(drawing.text, row.text);
    }
    EXPECT_EQ(globals().mainText, row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowDecision, ::testing::ValuesIn(drawingRows),
                         [](const ::testing::TestParamInfo<DrawingRow>& info) { return info.param.name; });

// 按钮1, with the batch window in each of its states: one window at a time,
// the open one restored when minimised, else activated.
enum class BatchState { neverOpened, open, closed, closedInsideABox };

struct ButtonRow {
    const char* name;
    BatchState state;
    bool minimised;
    std::vector<std::string> asked;  // what the front end is asked, in order

    friend void PrintTo(const ButtonRow& row, std::ostream* out) { *out << row.name; }
};

const ButtonRow buttonRows[] = {
    {"none_yet_made", BatchState::neverOpened, false, {"create"}},
    {"open_brought_forward", BatchState::open, false, {"minimised?", "activate"}},
    {"open_and_minimised_restored", BatchState::open, true, {"minimised?", "restore"}},
    {"closed_made_anew", BatchState::closed, false, {"create"}},
    // Closed but not yet destroyed: no longer the open one.
    {"closed_inside_a_box_made_anew", BatchState::closedInsideABox, false, {"create"}},
};

class BatchButton : public ::testing::TestWithParam<ButtonRow> {
protected:
    void SetUp() override { initGlobals(); }
    void TearDown() override { releaseGlobals(); }
};

// A main window's front end that writes down what it is asked, in `asked`;
// making a window and loading a file also do `create` and `load`.
MainFrontEnd recordingFrontEnd(std::vector<std::string>& asked, bool minimised,
                               std::function<void()> create = {},
                               std::function<void(const Text& path)> load = {})
{
    return MainFrontEnd{
        [&asked, create] {
            asked.push_back("create");
            if (create) create();
        },
        [&asked, minimised] {
            asked.push_back("minimised?");
            return minimised;
        },
        [&asked] { asked.push_back("restore"); },
        [&asked] { asked.push_back("activate"); },
        PictureFrontEnd{},
        [&asked, load](const Text& path) {
            asked.push_back("load");
            if (load) load(path);
        },
    };
}

TEST_P(BatchButton, OneWindowAtATime)
{
    const ButtonRow& row = GetParam();
    std::vector<std::string> asked;
    const MainFrontEnd frontEnd = recordingFrontEnd(asked, row.minimised);
    app_test::ScriptedFrontEnd* batch = nullptr;
    std::unique_ptr<app_test::ScriptedFrontEnd> made;
    if (row.state != BatchState::neverOpened) {
        made = std::make_unique<app_test::ScriptedFrontEnd>();
        batch = made.get();
    }
    switch (row.state) {
    case BatchState::neverOpened:
    case BatchState::open: openOrRaiseBatchWindow(frontEnd); break;
    case BatchState::closed:
        batch->close();
        openOrRaiseBatchWindow(frontEnd);
        break;
    case BatchState::closedInsideABox:
        batch->whileBoxOpen = [&](const Text&) {
            batch->close();
            openOrRaiseBatchWindow(frontEnd);
        };
        batch->start();  // 请先选择文件
        break;
    }
    EXPECT_EQ(asked, row.asked);
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchButton, ::testing::ValuesIn(buttonRows),
                         [](const ::testing::TestParamInfo<ButtonRow>& info) { return info.param.name; });

// A file from the desktop: the batch window opened or raised as 按钮1 does,
// then the file loaded in it, as chosen there.
TEST_P(BatchButton, FileFromTheDesktopOpensOrRaisesThenLoads)
{
    const ButtonRow& row = GetParam();
    if (row.state == BatchState::closedInsideABox) GTEST_SKIP() << "the button's own case";
    app_test::Files files;
    const Text file = files.write("lines.txt", "P1\nP2\n");
    std::vector<std::string> asked;
    std::unique_ptr<app_test::ScriptedFrontEnd> batch;
    const MainFrontEnd frontEnd = recordingFrontEnd(
        asked, row.minimised, [&] { batch = std::make_unique<app_test::ScriptedFrontEnd>(); },
        [&](const Text& path) { loadChosenBatchFile(batch->frontEnd, path); });
    if (row.state != BatchState::neverOpened) batch = std::make_unique<app_test::ScriptedFrontEnd>();
    if (row.state == BatchState::closed) batch->close();
    openFileInBatchWindow(frontEnd, file);
    std::vector<std::string> expected = row.asked;
    expected.push_back("load");
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(globals().batchLines.count(), 2);
    EXPECT_EQ(globals().batchWindow.dialogFileName, file);
}

// A paste into 编辑框1 drops the line ends at its end, and only those.
TEST(MainWindowPaste, DropsTrailingLineEnds)
{
    const std::pair<Text, Text> rows[] = {
        {"P001\r\n", "P001"},
        {"P001\n", "P001"},
        {"P001\r", "P001"},
        {"P001\r\n\r\n", "P001"},
        {"P\r\n001\r\n", "P\r\n001"},
        {"\r\n", ""},
        {"P001 ", "P001 "},
        {"\r\nP001", "\r\nP001"},
        {"\xcc\xf5\r\n", "\xcc\xf5"},
        {"", ""},
    };
    for (const auto& [pasted, kept] : rows) EXPECT_EQ(pastedMainText(pasted), kept) << pasted;
}

}  // namespace
