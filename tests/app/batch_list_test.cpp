// The lists of the batch window that come from the desktop: a column pasted
// from the clipboard, a file dropped on a window or named on the command
// line, and the files as operators have them (GBK, UTF-8, UTF-16, LF).

#include "app/batch_window.h"
#include "app/canvas_menu.h"
#include "app/globals.h"
#include "app/texts.h"
#include "scripted_front_end.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace app_test;

namespace {

// The texts as they read, written out here apart from texts.h.
const Text clipboardPath("\xa3\xa8\xbc\xf4\xcc\xf9\xb0\xe5\xa3\xa9");  // （剪贴板）
const Text noFileToOpen("\xc7\xe5\xb5\xa5\xc0\xb4\xd7\xd4\xbc\xf4\xcc\xf9\xb0\xe5\xa3\xac"
                        "\xc3\xbb\xd3\xd0\xce\xc4\xbc\xfe\xbf\xc9\xb4\xf2\xbf\xaa");  // 清单来自剪贴板，没有文件可打开
const Text clipboardEmpty("\xbc\xf4\xcc\xf9\xb0\xe5\xd6\xd0\xc3\xbb\xd3\xd0\xce\xc4\xd7\xd6");  // 剪贴板中没有文字
const Text chooseFirst("\xc7\xeb\xcf\xc8\xd1\xa1\xd4\xf1\xce\xc4\xbc\xfe");                   // 请先选择文件

class BatchListTest : public ProgramStateTest {
protected:
    Files files;
    const Text twoLines = files.write("two.txt", "AB\r\nCD\r\n");
};

std::vector<Text> loadedLines()
{
    std::vector<Text> lines;
    for (int i = 1; i <= globals().batchLines.count(); ++i) lines.emplace_back(globals().batchLines.at(i));
    return lines;
}

struct PasteRow {
    const char* name;
    Text clipboard;
    std::vector<Text> lines;
    friend void PrintTo(const PasteRow& row, std::ostream* out) { *out << row.name; }
};

class PastedLists : public BatchListTest, public ::testing::WithParamInterface<PasteRow> {};

// A column arrives as lines ending in CR LF, or LF; a trailing line end adds
// no line.
const PasteRow pasteRows[] = {
    {"spreadsheet column", "P001\r\nP002\r\nP003\r\n", {"P001", "P002", "P003"}},
    {"one cell", "P001\r\n", {"P001"}},
    {"no final end", "P001\r\nP002", {"P001", "P002"}},
    {"LF only", "P001\nP002\n", {"P001", "P002"}},
    {"empty cell between", "P001\r\n\r\nP003\r\n", {"P001", "", "P003"}},
    {"a lone LF in a CR LF column stays", "P\n1\r\nP2\r\n", {"P\n1", "P2"}},
    {"Chinese cell", "\xcc\xf5\xc2\xeb\r\nP2\r\n", {"\xcc\xf5\xc2\xeb", "P2"}},
};

TEST_P(PastedLists, LoadsAsAFileDoes)
{
    const PasteRow& row = GetParam();
    ScriptedFrontEnd window;
    window.paste(row.clipboard);
    EXPECT_EQ(window.take(), std::vector<Call>({clipboardRead(), pathWritten(clipboardPath), startEnabled(true),
                                                claimed(32), claimed(8)}));
    EXPECT_EQ(loadedLines(), row.lines);
    EXPECT_EQ(globals().nextLineNumber, 1);
    // Space before 确定开始 steps as it does for a file: line 1.
    window.pressSpace();
    EXPECT_TRUE(window.messages().empty());
    EXPECT_EQ(globals().batchLines.at(1), row.lines.front());
    EXPECT_EQ(globals().nextLineNumber, 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, PastedLists, ::testing::ValuesIn(pasteRows),
                         [](const ::testing::TestParamInfo<PasteRow>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// No text, or an empty one: nothing changes, and a box says so.
TEST_F(BatchListTest, NothingToPasteChangesNothing)
{
    for (const std::optional<Text>& clipboard : {std::optional<Text>(), std::optional<Text>(Text())}) {
        ScriptedFrontEnd window;
        window.choose(twoLines);
        window.start();
        window.take();
        window.paste(clipboard);
        EXPECT_EQ(window.take(), std::vector<Call>({clipboardRead(), message(clipboardEmpty, 0)}));
        EXPECT_EQ(loadedLines(), (std::vector<Text>{"AB", "CD"}));
        EXPECT_EQ(globals().nextLineNumber, 2);
        EXPECT_EQ(window.shownLine, Text("AB"));
        window.close();
    }
}

// A pasted list replaces what was shown: the canvas and 标签1 are cleared, and
// after a paste 确定开始 starts at its line 1.
TEST_F(BatchListTest, PasteClearsTheCanvasAndStarts)
{
    ScriptedFrontEnd window;
    window.choose(twoLines);
    window.start();
    window.pressSpace();
    window.take();
    window.paste(Text("P1\r\nP2\r\n"));
    EXPECT_EQ(window.take(), std::vector<Call>({clipboardRead(), pathWritten(clipboardPath), startEnabled(true),
                                                cleared(), released(101), released(102), claimed(32), claimed(8)}));
    EXPECT_EQ(globals().currentLine, Text());
    window.start();
    EXPECT_EQ(window.take(), std::vector<Call>({startEnabled(false), redrawn("P1")}));
}

// 打开文件 has no file to open for a pasted list; once a file is chosen
// again it opens that file. The box path is never read as a path, even
// where a file of that name exists.
TEST_F(BatchListTest, OpenFileWithAPastedList)
{
    ScriptedFrontEnd window;
    window.paste(Text("P1\r\n"));
    window.take();
    openBatchFile(window.frontEnd, clipboardPath);
    openBatchFile(window.frontEnd, twoLines);
    EXPECT_EQ(window.take(), std::vector<Call>({message(noFileToOpen, 0), message(noFileToOpen, 0)}));
    window.choose(twoLines);
    window.take();
    openBatchFile(window.frontEnd, twoLines);
    EXPECT_EQ(window.take(), std::vector<Call>({opened(twoLines)}));
}

// Cancelling the dialog keeps a pasted list, and the dialog starts with the
// file chosen before the paste.
TEST_F(BatchListTest, CancelKeepsAPastedList)
{
    ScriptedFrontEnd window;
    window.choose(twoLines);
    window.paste(Text("P1\r\nP2\r\nP3\r\n"));
    window.start();
    window.take();
    window.cancelDialog();
    EXPECT_EQ(window.take(), std::vector<Call>({dialogOpened(twoLines)}));
    EXPECT_EQ(loadedLines(), (std::vector<Text>{"P1", "P2", "P3"}));
    EXPECT_EQ(globals().nextLineNumber, 2);
}

// The menu's item and Ctrl+V paste; a pasted list can be exported.
TEST_F(BatchListTest, MenuItemPastesAndExportIsOffered)
{
    ScriptedFrontEnd window;
    EXPECT_FALSE(batchCanvasMenu()[2].enabled);
    window.clipboard = Text("P1\r\n");
    batchCanvasCommand(window.frontEnd, CanvasCommand::pasteList);
    EXPECT_EQ(loadedLines(), (std::vector<Text>{"P1"}));
    const std::vector<CanvasMenuItem> menu = batchCanvasMenu();
    EXPECT_EQ(menu[2].command, CanvasCommand::exportAll);
    EXPECT_TRUE(menu[2].enabled);
    EXPECT_EQ(menu.back().command, CanvasCommand::pasteList);
}

// A paste in a window that has closed changes nothing.
TEST_F(BatchListTest, ClosedWindowPastesNothing)
{
    ScriptedFrontEnd window;
    window.close();
    window.take();
    window.paste(Text("P1\r\n"));
    EXPECT_TRUE(window.take().empty());
    EXPECT_EQ(globals().batchLines.count(), 0);
}

// A file from the desktop loads as if chosen in the dialog: the dialog then
// starts with it. One that does not exist, or a folder, loads as an empty
// file, without a message.
TEST_F(BatchListTest, FileFromTheDesktop)
{
    ScriptedFrontEnd window;
    loadChosenBatchFile(window.frontEnd, twoLines);
    EXPECT_EQ(window.take(), std::vector<Call>({pathWritten(twoLines), startEnabled(true), claimed(32), claimed(8)}));
    EXPECT_EQ(loadedLines(), (std::vector<Text>{"AB", "CD"}));
    window.start();
    EXPECT_EQ(window.shownLine, Text("AB"));
    window.take();
    window.cancelDialog();
    EXPECT_EQ(window.take().front(), dialogOpened(twoLines));

    for (const Text& path : {files.missing("gone.txt"), files.folder()}) {
        loadChosenBatchFile(window.frontEnd, path);
        EXPECT_EQ(globals().batchLines.count(), 0) << path;
        EXPECT_TRUE(window.messages().empty()) << path;
        window.take();
        // A file confirmed: start says 到头了, not 请先选择文件.
        window.start();
        EXPECT_NE(window.messages().at(0).text, chooseFirst);
        window.take();
    }
}

// A file dropped after a paste is a file again: 打开文件 opens it.
TEST_F(BatchListTest, FileAfterAPaste)
{
    ScriptedFrontEnd window;
    window.paste(Text("P1\r\n"));
    loadChosenBatchFile(window.frontEnd, twoLines);
    window.take();
    openBatchFile(window.frontEnd, twoLines);
    EXPECT_EQ(window.take(), std::vector<Call>({opened(twoLines)}));
}

// The files of the table, as both front ends' end-to-end tests load
// them: five lines each, the third Chinese, in GBK.
class SampleFiles : public BatchListTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleFiles, LoadFiveLines)
{
    ScriptedFrontEnd window;
    loadChosenBatchFile(window.frontEnd, Text(QUOBIX_TEST_DATA "/") + GetParam());
    EXPECT_EQ(loadedLines(), (std::vector<Text>{"ORDER 001", "P-2024-17", "\xcc\xf5\xc2\xeb\xb2\xe2\xca\xd4", "XY 42",
                                                "LAST.5"}));
}

INSTANTIATE_TEST_SUITE_P(Files, SampleFiles,
                         ::testing::Values("lines_gbk_crlf.txt", "lines_utf8_crlf.txt", "lines_utf8_bom_crlf.txt",
                                           "lines_utf16le_bom_crlf.txt", "lines_utf8_lf.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
