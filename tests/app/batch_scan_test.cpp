// The check of scans in the batch window's behaviour, without a toolkit:
// scans among the navigation's own events (start, Space, Backspace, the
// boxes, a new file, closing), with 复选框1 and 标签4 as a front end carries
// them out.

#include "app/batch_window.h"
#include "app/globals.h"
#include "app/texts.h"
#include "scripted_front_end.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace app_test;

namespace {

std::string utf8(std::string_view gbk)
{
    std::string converted;
    EXPECT_TRUE(gbkToUtf8(gbk, converted));
    return converted;
}

// A scripted window with 复选框1 and 标签4: 标签4 is 184 px wide, every byte
// 7 px in its font.
struct ScanningWindow : ScriptedFrontEnd {
    ScanningWindow()
    {
        frontEnd.showStatus = [this](const Text& text, bool red) { status = {utf8(text), red}; };
        frontEnd.statusFits = [](const Text& text) { return static_cast<int>(text.size()) * 7 <= 184; };
        frontEnd.setScanCheckAvailable = [this](bool enabled, const Text& tooltip) {
            available = {enabled, utf8(tooltip)};
        };
        frontEnd.watchScans = [this](bool watch) { watches.push_back(watch); };
    }

    void check(bool checked) { scanCheckToggled(frontEnd, checked); }
    void scan(const Text& text) { batchScanned(frontEnd, text); }

    std::pair<std::string, bool> status{"(never written)", false};
    std::optional<std::pair<bool, std::string>> available;
    std::vector<bool> watches;
};

class BatchScanTest : public ProgramStateTest {
protected:
    Files files;
    const Text threeLines = files.write("three.txt", "AB\r\nCD\r\nEF\r\n");
};

// What a user does, and what a scanner does.
struct Action {
    enum Kind { choose, paste, start, space, backspace, check, uncheck, scan, spaceAtTheEndWithAScanInItsBox } kind;
    Text text;  // scan: the scanned text
};
const Action choose{Action::choose, {}};
// The three lines pasted, as a column of LF-ended cells.
const Action paste{Action::paste, {}};
const Action start{Action::start, {}};
const Action space{Action::space, {}};
const Action backspace{Action::backspace, {}};
const Action check{Action::check, {}};
const Action uncheck{Action::uncheck, {}};
Action scan(const Text& text) { return {Action::scan, text}; }
// Space at the last line: while its 没有了 box is open, a scan of that line
// comes in.
const Action spaceWithScanInBox{Action::spaceAtTheEndWithAScanInItsBox, "EF"};

struct ScanRow {
    const char* name;
    std::vector<Action> actions;
    std::string status;  // 标签4 at the end (UTF-8)
    bool red;
    Text shown;  // the line drawn at the end
    int nextLineNumber;
    std::vector<Text> boxes;  // the texts of every box shown
    friend void PrintTo(const ScanRow& row, std::ostream* out) { *out << row.name; }
};

const Text noMore = texts::noMore;

const ScanRow scanRows[] = {
    {"unchecked: a scan changes nothing", {choose, start, scan("AB")}, "第 1 / 3 行", false, "AB", 2, {}},
    {"a match steps on as Space does", {choose, start, check, scan("AB")}, "第 2 / 3 行", false, "CD", 3, {}},
    {"through to the last line: no box",
     {choose, start, check, scan("AB"), scan("CD"), scan("EF")},
     "全部扫完",
     false,
     "EF",
     4,
     {}},
    {"a mismatch leaves the line", {choose, start, check, scan("XY")}, "扫描内容不符：XY", true, "AB", 2, {}},
    {"a long mismatch is cut to fit",
     {choose, start, check, scan("1234567890123")},
     "扫描内容不符：1234567890…",
     true,
     "AB",
     2,
     {}},
    {"a mismatch, then a match", {choose, start, check, scan("XY"), scan("AB")}, "第 2 / 3 行", false, "CD", 3, {}},
    {"Backspace to a confirmed line",
     {choose, start, check, scan("AB"), backspace},
     "第 1 / 3 行√",
     false,
     "AB",
     2,
     {}},
    {"Space on to a line not confirmed",
     {choose, start, check, scan("AB"), backspace, space},
     "第 2 / 3 行",
     false,
     "CD",
     3,
     {}},
    {"a scan of the line before is a mismatch",
     {choose, start, check, scan("AB"), scan("AB")},
     "扫描内容不符：AB",
     true,
     "CD",
     3,
     {}},
    {"Backspace takes a mismatch away",
     {choose, start, space, check, scan("XY"), backspace},
     "第 1 / 3 行",
     false,
     "AB",
     2,
     {}},
    {"unchecking takes a mismatch away",
     {choose, start, check, scan("XY"), uncheck},
     "第 1 / 3 行",
     false,
     "AB",
     2,
     {}},
    {"Space at the end: its box, and the line kept",
     {choose, start, check, scan("AB"), scan("CD"), space},
     "第 3 / 3 行",
     false,
     "EF",
     4,
     {noMore}},
    {"a scan inside the box of Space at the end",
     {choose, start, check, scan("AB"), scan("CD"), spaceWithScanInBox},
     "全部扫完",
     false,
     "EF",
     4,
     {noMore}},
    {"before start: no line on show", {choose, check, scan("AB")}, "", false, "", 1, {}},
    {"a file loaded again: none confirmed, no line on show",
     {choose, start, check, scan("AB"), choose},
     "",
     false,
     "",
     1,
     {}},
    {"a list pasted: none confirmed, no line on show",
     {choose, start, check, scan("AB"), paste},
     "",
     false,
     "",
     1,
     {}},
    {"a list pasted and started", {choose, start, check, scan("AB"), paste, start}, "第 1 / 3 行", false, "AB", 2, {}},
    {"a list pasted steps with scans", {paste, start, check, scan("AB")}, "第 2 / 3 行", false, "CD", 3, {}},
    {"a file loaded again and started",
     {choose, start, check, scan("AB"), choose, start},
     "第 1 / 3 行",
     false,
     "AB",
     2,
     {}},
};

class ScanTable : public BatchScanTest, public ::testing::WithParamInterface<ScanRow> {};

TEST_P(ScanTable, StepsAndStatus)
{
    const ScanRow& row = GetParam();
    ScanningWindow window;
    for (const Action& action : row.actions) {
        switch (action.kind) {
        case Action::choose: window.choose(threeLines); break;
        case Action::paste: window.paste(Text("AB\nCD\nEF\n")); break;
        case Action::start: window.start(); break;
        case Action::space: window.pressSpace(); break;
        case Action::backspace: window.pressBackspace(); break;
        case Action::check: window.check(true); break;
        case Action::uncheck: window.check(false); break;
        case Action::scan: window.scan(action.text); break;
        case Action::spaceAtTheEndWithAScanInItsBox:
            window.whileBoxOpen = [&](const Text&) { window.scan(action.text); };
            window.pressSpace();
            window.whileBoxOpen = nullptr;
            break;
        }
    }
    EXPECT_EQ(window.status, std::make_pair(row.status, row.red));
    EXPECT_EQ(window.shownLine, row.shown);
    EXPECT_EQ(globals().nextLineNumber, row.nextLineNumber);
    std::vector<Text> boxes;
    for (const Call& call : window.messages()) boxes.push_back(call.text);
    EXPECT_EQ(boxes, row.boxes);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanTable, ::testing::ValuesIn(scanRows));

// Scans are watched while 复选框1 is checked in an open window, and no
// longer once it is unchecked or the window closes.
TEST_F(BatchScanTest, ScansWatchedWhileChecked)
{
    ScanningWindow window;
    window.check(true);
    window.check(true);  // no change, nothing asked
    window.check(false);
    window.check(true);
    window.close();
    EXPECT_EQ(window.watches, (std::vector<bool>{true, false, true, false}));
    // A closed window's box and scans change nothing.
    window.check(true);
    window.scan("AB");
    EXPECT_EQ(window.watches.size(), 4u);
}

// A window opened again starts as laid out: 复选框1 unchecked, 标签4
// empty, whatever the navigation still holds.
TEST_F(BatchScanTest, AWindowOpenedAgainChecksNothing)
{
    {
        ScanningWindow first;
        first.choose(threeLines);
        first.start();
        first.check(true);
        first.close();
    }
    ScanningWindow second;
    second.scan("AB");
    second.check(true);
    second.scan("AB");
    EXPECT_EQ(second.status, std::make_pair(std::string(), false));
    EXPECT_EQ(globals().nextLineNumber, 2);
    EXPECT_TRUE(second.messages().empty());
}

TEST_F(BatchScanTest, TheBoxIsDisabledWhereKeysCannotBeSeen)
{
    ScanningWindow window;
    batchScanCheckAvailable(window.frontEnd, false);
    EXPECT_EQ(window.available, std::make_pair(false, std::string("此桌面不向程序提供按键，无法核对扫描")));
    batchScanCheckAvailable(window.frontEnd, true);
    EXPECT_EQ(window.available, std::make_pair(true, std::string()));
}

}  // namespace
