// The batch window's behaviour without a toolkit: every row of its
// navigation, the file cases, the claims of the keys and their refusal, the
// boxes that run further events before they close, and closing.

#include "app/batch_window.h"
#include "app/globals.h"
#include "app/texts.h"
#include "scripted_front_end.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace app_test;

namespace {

const Text chooseFirst(texts::chooseFirst);
const Text atTheEnd(texts::atTheEnd);
const Text noMore(texts::noMore);
const Text hotKeysRefused(messages::hotKeysRefused);

class BatchWindowTest : public ProgramStateTest {
protected:
    Files files;
    // Two lines, and the file the navigation table runs on.
    const Text twoLines = files.write("two.txt", "AB\r\nCD\r\n");
    const Text emptyFile = files.write("empty.txt", "");
};

// What a user does before the event of a row, and the event itself.
enum class Step { chooseTwoLines, chooseEmpty, cancel, start, space, backspace, otherKey };

struct NavigationRow {
    const char* name;
    std::vector<Step> before;
    Step event;
    std::vector<Call> calls;  // what the event asks of the front end, in order
    int nextLineNumber;
    const char* currentLine;

    friend void PrintTo(const NavigationRow& row, std::ostream* out) { *out << row.name; }
};

class NavigationTable : public BatchWindowTest, public ::testing::WithParamInterface<NavigationRow> {
protected:
    void run(ScriptedFrontEnd& window, Step step)
    {
        switch (step) {
        case Step::chooseTwoLines: window.choose(twoLines); break;
        case Step::chooseEmpty: window.choose(emptyFile); break;
        case Step::cancel: window.cancelDialog(); break;
        case Step::start: window.start(); break;
        case Step::space: window.pressSpace(); break;
        case Step::backspace: window.pressBackspace(); break;
        case Step::otherKey: hotKeyStep(window.frontEnd, globals().nextKeyId + globals().previousKeyId + 1000); break;
        }
    }
};

// The file of the table holds "AB" and "CD"; n = 2. A path row's path is
// filled in by the test, its claims get ids from 101 up.
const NavigationRow navigationRows[] = {
    {"path changed",
     {},
     Step::chooseTwoLines,
     {dialogOpened(""), pathWritten("<two>"), startEnabled(true), claimed(32), claimed(8)},
     1,
     ""},
    {"path changed again: claims given back first",
     {Step::chooseTwoLines, Step::start},
     Step::chooseTwoLines,
     {dialogOpened("<two>"), pathWritten("<two>"), startEnabled(true), cleared(), released(101), released(102),
      claimed(32), claimed(8)},
     1,
     ""},
    {"start, no file confirmed", {Step::cancel}, Step::start, {startEnabled(false), message(chooseFirst, 0)}, 1, ""},
    {"start past the last line",
     {Step::chooseEmpty},
     Step::start,
     {startEnabled(false), message(atTheEnd, 0), redrawn("")},
     1,
     ""},
    {"start", {Step::chooseTwoLines}, Step::start, {startEnabled(false), redrawn("AB")}, 2, "AB"},
    {"start after Space shows line 2",
     {Step::chooseTwoLines, Step::space},
     Step::start,
     {startEnabled(false), redrawn("CD")},
     3,
     "CD"},
    {"Space, no file confirmed", {Step::cancel}, Step::space, {message(chooseFirst, 0), redrawn("")}, 1, ""},
    {"Space past the last line",
     {Step::chooseTwoLines, Step::start, Step::space},
     Step::space,
     {message(noMore, 16), redrawn("CD")},
     3,
     "CD"},
    {"Space", {Step::chooseTwoLines, Step::start}, Step::space, {redrawn("CD")}, 3, "CD"},
    {"Space before start shows line 1", {Step::chooseTwoLines}, Step::space, {redrawn("AB")}, 2, "AB"},
    {"Backspace, no file confirmed", {Step::cancel}, Step::backspace, {message(chooseFirst, 0), redrawn("")}, 1, ""},
    {"Backspace on line 1",
     {Step::chooseTwoLines, Step::start},
     Step::backspace,
     {message(noMore, 16), redrawn("AB")},
     2,
     "AB"},
    {"Backspace before any line", {Step::chooseTwoLines}, Step::backspace, {message(noMore, 16), redrawn("")}, 1, ""},
    {"Backspace", {Step::chooseTwoLines, Step::start, Step::space}, Step::backspace, {redrawn("AB")}, 2, "AB"},
    {"other id", {Step::chooseTwoLines, Step::start}, Step::otherKey, {redrawn("AB")}, 2, "AB"},
};

TEST_P(NavigationTable, AnswersInOrder)
{
    const NavigationRow& row = GetParam();
    ScriptedFrontEnd window;
    for (const Step step : row.before) run(window, step);
    window.take();
    run(window, row.event);

    std::vector<Call> expected = row.calls;
    for (Call& call : expected) {
        if (call.text == "<two>") call.text = twoLines;
    }
    EXPECT_EQ(window.take(), expected);
    EXPECT_EQ(globals().nextLineNumber, row.nextLineNumber);
    EXPECT_EQ(globals().currentLine, Text(row.currentLine));
}

INSTANTIATE_TEST_SUITE_P(Rows, NavigationTable, ::testing::ValuesIn(navigationRows),
                         [](const ::testing::TestParamInfo<NavigationRow>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The two-line walk: to the end and back, with the ends answered by boxes.
TEST_F(BatchWindowTest, WalkThroughTwoLines)
{
    ScriptedFrontEnd window;
    window.choose(twoLines);
    window.take();
    window.start();
    window.pressSpace();
    window.pressSpace();
    window.pressBackspace();
    window.pressBackspace();
    EXPECT_EQ(window.take(), std::vector<Call>({startEnabled(false), redrawn("AB"), redrawn("CD"), message(noMore, 16),
                                                redrawn("CD"), redrawn("AB"), message(noMore, 16), redrawn("AB")}));
}

// The line shown is the folded one; the list keeps the line as read.
struct LineRow {
    const char* name;
    std::string file;
    int spaces;  // presses of Space after start
    Text shown;

    friend void PrintTo(const LineRow& row, std::ostream* out) { *out << row.name; }
};

class LineTable : public BatchWindowTest, public ::testing::WithParamInterface<LineRow> {};

const LineRow lineRows[] = {
    {"full-width letters fold", "\xA3\xC1\xA3\xC2\r\n", 0, "AB"},
    {"a file without CR LF is cut at LF", "AB\nCD\n", 1, "CD"},
    {"lone line feeds stay in a file with CR LF", "AB\nCD\r\n", 0, "AB\nCD"},
    {"lone carriage return", "AB\rCD\r\n", 0, "AB\rCD"},
    {"empty line in the middle", "AB\r\n\r\nCD\r\n", 1, ""},
    {"line after the empty one", "AB\r\n\r\nCD\r\n", 2, "CD"},
    {"lower case as read", "abc\r\n", 0, "abc"},
    {"no final CR LF", "AB\r\nCD", 1, "CD"},
    {"bytes after a zero byte are ignored", std::string("AB\r\nC\0D\r\nEF", 11), 1, "C"},
    {"UTF-8 mark dropped",
     "\xEF\xBB\xBF"
     "AB\r\n",
     0,
     "AB"},
    {"UTF-8 line in GBK", "P1\n\xE6\x9D\xA1\xE7\xA0\x81\n", 1, "\xCC\xF5\xC2\xEB"},
    // À has no GBK code: its mark stays through the folding, so the line is
    // refused, never drawn as an ASCII "A?".
    {"character outside GBK", "A\xC3\x80\r\n", 0, "A\xA1\xFE"},
    {"UTF-16LE", std::string("\xFF\xFE" "A\0B\0\r\0\n\0C\0D\0", 14), 1, "CD"},
};

TEST_P(LineTable, ShowsTheLine)
{
    const LineRow& row = GetParam();
    ScriptedFrontEnd window;
    window.choose(files.write("lines.txt", row.file));
    window.start();
    for (int i = 0; i < row.spaces; ++i) window.pressSpace();
    EXPECT_TRUE(window.messages().empty());
    EXPECT_EQ(window.shownLine, row.shown);
    EXPECT_EQ(globals().currentLine, row.shown);
}

INSTANTIATE_TEST_SUITE_P(Files, LineTable, ::testing::ValuesIn(lineRows),
                         [](const ::testing::TestParamInfo<LineRow>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(BatchWindowTest, FoldingLeavesTheListAsRead)
{
    ScriptedFrontEnd window;
    window.choose(files.write("a.txt", "\xA3\xC1\xA3\xC2\r\n"));
    window.start();
    EXPECT_EQ(globals().currentLine, Text("AB"));
    EXPECT_EQ(Text(globals().batchLines.at(1)), Text("\xA3\xC1\xA3\xC2"));
}

// The very first dialog cancelled: the empty path is loaded, start only
// asks for a file (and draws nothing), Space asks and draws the empty line.
TEST_F(BatchWindowTest, CancellingTheFirstDialog)
{
    ScriptedFrontEnd window;
    window.cancelDialog();
    EXPECT_EQ(window.take(),
              std::vector<Call>({dialogOpened(""), pathWritten(""), startEnabled(true), claimed(32), claimed(8)}));
    EXPECT_EQ(globals().batchLines.count(), 0);
    EXPECT_TRUE(window.startButtonEnabled);

    window.start();
    EXPECT_EQ(window.take(), std::vector<Call>({startEnabled(false), message(chooseFirst, 0)}));
    window.pressSpace();
    EXPECT_EQ(window.take(), std::vector<Call>({message(chooseFirst, 0), redrawn("")}));
}

// A cancel after a confirmed file writes the same path again, which reloads
// it and starts again at line 1.
TEST_F(BatchWindowTest, CancellingAfterAFileReloadsIt)
{
    ScriptedFrontEnd window;
    window.choose(twoLines);
    window.start();
    window.pressSpace();
    window.take();
    window.cancelDialog();
    EXPECT_EQ(window.take(), std::vector<Call>({dialogOpened(twoLines), pathWritten(twoLines), startEnabled(true),
                                                cleared(), released(101), released(102), claimed(32), claimed(8)}));
    EXPECT_EQ(globals().nextLineNumber, 1);
    window.pressSpace();
    EXPECT_EQ(window.shownLine, Text("AB"));
}

// A second file clears the canvas and 标签1: no line of the first stays on
// show, and none comes back after a message; an empty one answers start
// with 到头了 and the symbol of the empty text, as a first file does.
TEST_F(BatchWindowTest, SecondFile)
{
    ScriptedFrontEnd window;
    window.choose(twoLines);
    window.start();
    window.pressSpace();
    window.take();

    const Text second = files.write("second.txt", "EF\r\nGH\r\n");
    window.choose(second);
    EXPECT_EQ(window.take(), std::vector<Call>({dialogOpened(twoLines), pathWritten(second), startEnabled(true),
                                                cleared(), released(101), released(102), claimed(32), claimed(8)}));
    EXPECT_EQ(window.shownLine, Text());
    EXPECT_EQ(globals().currentLine, Text());
    window.pressSpace();
    EXPECT_EQ(window.take(), std::vector<Call>({redrawn("EF")}));

    window.choose(emptyFile);
    window.take();
    window.start();
    EXPECT_EQ(window.take(), std::vector<Call>({startEnabled(false), message(atTheEnd, 0), redrawn("")}));
}

TEST_F(BatchWindowTest, MissingFileReadsAsEmpty)
{
    ScriptedFrontEnd window;
    window.choose(files.missing("gone.txt"));
    EXPECT_EQ(globals().batchLines.count(), 0);
    EXPECT_TRUE(window.messages().empty());
    window.take();
    window.pressSpace();
    EXPECT_EQ(window.take(), std::vector<Call>({message(noMore, 16), redrawn("")}));
}

// Refusals: at once (the claim returns 0) or later (the desktop takes a
// granted key back). The box shows once per window, when neither key can be
// had.
enum Later { next, previous, oldNext, oldPrevious, zero };

struct RefusalRow {
    const char* name;
    std::vector<int> heldElsewhere;
    std::vector<Later> later;
    bool box;

    friend void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.name; }
};

class RefusalTable : public BatchWindowTest, public ::testing::WithParamInterface<RefusalRow> {};

const RefusalRow refusalRows[] = {
    {"both_held_elsewhere", {32, 8}, {}, true},
    {"Space_held_elsewhere", {32}, {}, false},
    {"Backspace_held_elsewhere", {8}, {}, false},
    {"both_refused_later", {}, {next, previous}, true},
    {"one_refused_later", {}, {previous}, false},
    {"Space_at_once_Backspace_later", {32}, {previous}, true},
    {"refusals_of_old_ids", {}, {oldNext, oldPrevious}, false},
    {"refusal_of_id_0", {32}, {zero}, false},
};

TEST_P(RefusalTable, BoxShownOnce)
{
    const RefusalRow& row = GetParam();
    ScriptedFrontEnd window;
    window.choose(twoLines);
    const int firstNext = globals().nextKeyId;
    const int firstPrevious = globals().previousKeyId;
    for (const int key : row.heldElsewhere) window.heldElsewhere.insert(key);
    window.choose(twoLines);
    for (const Later which : row.later) {
        const int id = which == next          ? globals().nextKeyId
                       : which == previous    ? globals().previousKeyId
                       : which == oldNext     ? firstNext
                       : which == oldPrevious ? firstPrevious
                                              : 0;
        batchKeyRefused(window.frontEnd, id);
    }
    if (row.box) {
        // Loading again, and refusing again, says nothing more.
        window.choose(twoLines);
        batchKeyRefused(window.frontEnd, globals().nextKeyId);
        batchKeyRefused(window.frontEnd, globals().previousKeyId);
    }

    const std::vector<Call> boxes = window.messages();
    if (row.box) {
        EXPECT_EQ(boxes, std::vector<Call>({message(hotKeysRefused, 16)}));
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusalTable, ::testing::ValuesIn(refusalRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

// The box comes after both claims, and a new window may say it again.
TEST_F(BatchWindowTest, RefusalBoxFollowsTheClaimsOncePerWindow)
{
    for (int round = 0; round < 2; ++round) {
        ScriptedFrontEnd window;
        window.heldElsewhere = {32, 8};
        window.choose(twoLines);
        EXPECT_EQ(window.take(), std::vector<Call>({dialogOpened(""), pathWritten(twoLines), startEnabled(true),
                                                    claimed(32), claimed(8), message(hotKeysRefused, 16)}));
        EXPECT_EQ(globals().nextKeyId, 0);
        EXPECT_EQ(globals().previousKeyId, 0);
        // Start still works; a press of id 0 is nobody's key.
        window.start();
        hotKeyStep(window.frontEnd, 0);
        EXPECT_EQ(window.take(), std::vector<Call>({startEnabled(false), redrawn("AB"), redrawn("AB")}));
        window.close();
    }
}

// A press handled while a box is open runs to its end; the waiting run then
// redraws whatever currentLine holds by then.
TEST_F(BatchWindowTest, PressesInsideAnOpenBox)
{
    ScriptedFrontEnd window;
    window.choose(files.write("three.txt", "AB\r\nCD\r\nEF\r\n"));
    window.start();  // AB shown, next line 2
    window.take();

    window.whileBoxOpen = [&](const Text&) {
        if (window.openBoxes == 1) {
            window.pressSpace();  // CD
            window.pressSpace();  // EF
            window.pressSpace();  // 没有了 again, nested one deeper
        } else if (window.openBoxes == 2) {
            window.pressBackspace();  // CD
        }
    };
    window.pressBackspace();  // 没有了: line 1 has no line before it
    EXPECT_EQ(window.take(), std::vector<Call>({
                                 message(noMore, 16),                                // the outer box opens
                                 redrawn("CD"), redrawn("EF"), message(noMore, 16),  // the inner box opens
                                 redrawn("CD"),                                      // Backspace inside the inner box
                                 redrawn("CD"),  // the inner run ends with the line of now
                                 redrawn("CD"),  // and so does the outer one
                             }));
    EXPECT_EQ(globals().nextLineNumber, 3);
    EXPECT_EQ(globals().currentLine, Text("CD"));
}

// Random presses while boxes keep opening: never a line read outside the
// list, and the state always describes the line on show.
TEST_F(BatchWindowTest, KeyRepeatWhileBoxesAreOpen)
{
    ScriptedFrontEnd window;
    window.choose(files.write("three.txt", "AB\r\nCD\r\nEF\r\n"));
    unsigned seed = 12345;
    int presses = 0;
    int boxes = 0;
    auto check = [&] {
        const int next = globals().nextLineNumber;
        ASSERT_GE(next, 1);
        ASSERT_LE(next, 4);
        if (next >= 2) {
            ASSERT_EQ(globals().currentLine, Text(globals().batchLines.at(next - 1)));
        }
    };
    auto pressSome = [&] {
        for (int i = 0; i < 4 && presses < 300; ++i, ++presses) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 2 == 0)
                window.pressSpace();
            else
                window.pressBackspace();
            check();
        }
    };
    window.whileBoxOpen = [&](const Text&) {
        ++boxes;
        if (window.openBoxes <= 4) pressSome();
    };
    while (presses < 300) pressSome();
    EXPECT_GT(boxes, 10);  // the boxes did open and nest
    EXPECT_EQ(window.shownLine, globals().currentLine);
}

// The user closes the window from inside a box, or from inside a second box
// opened inside the first (twice, as a user may): the keys go back at once,
// the waiting runs touch the window no more, and the window is destroyed
// once, when the outermost call has returned, not inside a box nor when the
// call of the inner box returns.
struct ClosedInABoxRow {
    const char* name;
    int boxes;  // open when the window closes
    std::vector<Call> calls;

    friend void PrintTo(const ClosedInABoxRow& row, std::ostream* out) { *out << row.name; }
};

const ClosedInABoxRow closedInABoxRows[] = {
    {"one_box",
     1,
     {message(noMore, 16), refusalsStopped(), released(101), released(102), focusHandedBack(), windowDestroyed()}},
    {"second_box_inside_the_first",
     2,
     {message(noMore, 16), message(noMore, 16), refusalsStopped(), released(101), released(102), focusHandedBack(),
      windowDestroyed()}},
};

class ClosedInABox : public BatchWindowTest, public ::testing::WithParamInterface<ClosedInABoxRow> {};

TEST_P(ClosedInABox, DestroyedAfterTheOutermostCall)
{
    const ClosedInABoxRow& row = GetParam();
    ScriptedFrontEnd window;
    window.choose(twoLines);
    window.start();
    window.pressSpace();
    window.take();
    window.whileBoxOpen = [&](const Text&) {
        if (window.openBoxes < row.boxes) {
            window.pressSpace();  // 没有了 again, in a box inside this one
            EXPECT_FALSE(window.destroyed) << "destroyed when an inner call returned";
            return;
        }
        window.close();
        window.close();
        EXPECT_FALSE(window.destroyed) << "destroyed inside the box";
    };
    window.pressSpace();  // 没有了
    EXPECT_EQ(window.take(), row.calls);
    EXPECT_TRUE(window.destroyed);
    EXPECT_TRUE(window.claims.empty());
    EXPECT_EQ(globals().currentLine, Text("CD"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ClosedInABox, ::testing::ValuesIn(closedInABoxRows),
                         [](const ::testing::TestParamInfo<ClosedInABoxRow>& info) { return info.param.name; });

// The dialog runs a loop too: a window closed in it is destroyed when
// choosing ends, and loads nothing.
TEST_F(BatchWindowTest, WindowClosedWhileTheDialogIsOpen)
{
    ScriptedFrontEnd window;
    window.frontEnd.chooseFile = [&](const Text&) -> std::optional<Text> {
        window.close();
        EXPECT_FALSE(window.destroyed) << "destroyed inside the dialog";
        return twoLines;
    };
    chooseBatchFile(window.frontEnd);
    EXPECT_EQ(window.take(), std::vector<Call>({refusalsStopped(), focusHandedBack(), windowDestroyed()}));
    EXPECT_EQ(globals().batchLines.count(), 0);
}

// Closed with no call running: destroyed at once, once.
TEST_F(BatchWindowTest, WindowClosedOutsideAnyCall)
{
    ScriptedFrontEnd window;
    window.close();
    EXPECT_TRUE(window.destroyed);
    window.close();
    EXPECT_EQ(window.take(), std::vector<Call>({refusalsStopped(), focusHandedBack(), windowDestroyed()}));
}

// Closing gives the keys back once, hands the focus on, and keeps the
// navigation; a new window starts with no file confirmed.
TEST_F(BatchWindowTest, CloseAndReopen)
{
    {
        ScriptedFrontEnd window;
        window.choose(twoLines);
        window.start();
        window.pressSpace();
        window.take();
        window.close();
        EXPECT_EQ(window.take(), std::vector<Call>({refusalsStopped(), released(101), released(102), focusHandedBack(),
                                                    windowDestroyed()}));
        window.close();
        batchWindowDestroyed(window.frontEnd);
        window.pressSpace();
        EXPECT_TRUE(window.take().empty());
    }
    EXPECT_EQ(globals().nextLineNumber, 3);
    EXPECT_EQ(globals().currentLine, Text("CD"));

    ScriptedFrontEnd reopened;
    EXPECT_EQ(globals().batchWindow.dialogFileName, Text());
    reopened.pressSpace();
    EXPECT_EQ(reopened.take(), std::vector<Call>({message(chooseFirst, 0), redrawn("CD")}));
    reopened.cancelDialog();
    reopened.take();
    reopened.choose(twoLines);
    reopened.pressSpace();
    EXPECT_EQ(reopened.shownLine, Text("AB"));
    EXPECT_EQ(globals().nextLineNumber, 2);
}

// A window destroyed without closing still gives its keys back; a window
// that is no longer the open one changes nothing, not even by its end, and
// closed it is only destroyed.
TEST_F(BatchWindowTest, DestroyedWindowsAndStaleOnes)
{
    ScriptedFrontEnd old;
    old.choose(twoLines);
    old.take();
    batchWindowDestroyed(old.frontEnd);
    EXPECT_EQ(old.take(), std::vector<Call>({refusalsStopped(), released(101), released(102)}));

    ScriptedFrontEnd first;
    ScriptedFrontEnd second;  // the open one now
    second.nextId = 201;
    second.choose(twoLines);
    second.take();
    first.choose(twoLines);
    first.start();
    first.pressSpace();
    batchKeyRefused(first.frontEnd, globals().nextKeyId);
    openBatchFile(first.frontEnd, twoLines);
    first.close();
    batchWindowDestroyed(first.frontEnd);
    EXPECT_EQ(first.take(), std::vector<Call>({windowDestroyed()}));
    EXPECT_EQ(globals().nextKeyId, 201);
    second.pressSpace();
    EXPECT_EQ(second.take(), std::vector<Call>({redrawn("AB")}));
}

// 打开文件 hands the desktop only an existing file: not the empty text, the
// hint, a name typed over the path, nor a folder.
TEST_F(BatchWindowTest, OpenFileAsksOnlyForAnExistingFile)
{
    ScriptedFrontEnd window;
    for (const Text& path : {Text(""), Text(texts::pathHint), files.missing("typed.txt"), files.folder()}) {
        openBatchFile(window.frontEnd, path);
        EXPECT_TRUE(window.take().empty()) << path;
    }
    openBatchFile(window.frontEnd, twoLines);
    openBatchFile(window.frontEnd, emptyFile);
    EXPECT_EQ(window.take(), std::vector<Call>({opened(twoLines), opened(emptyFile)}));
}

// A change of scale draws again the line the canvas shows, folded as it
// was drawn; a blank canvas, or a window no longer open, draws nothing.
TEST_F(BatchWindowTest, ScaleChangeRedrawsTheShownLine)
{
    ScriptedFrontEnd window;
    batchScaleChanged(window.frontEnd);
    EXPECT_TRUE(window.take().empty());
    window.choose(files.write("wide.txt", "\xa3\xc1"
                                          "B\r\nCD\r\n"));  // Ａ in GBK, then B
    window.take();
    batchScaleChanged(window.frontEnd);
    EXPECT_TRUE(window.take().empty());
    window.start();
    window.pressSpace();
    window.take();
    batchScaleChanged(window.frontEnd);
    EXPECT_EQ(window.take(), std::vector<Call>({redrawn("CD")}));
    window.pressBackspace();
    window.take();
    batchScaleChanged(window.frontEnd);
    EXPECT_EQ(window.take(), std::vector<Call>({redrawn("AB")}));

    ScriptedFrontEnd reopened;
    window.close();
    window.take();
    batchScaleChanged(window.frontEnd);
    batchScaleChanged(reopened.frontEnd);
    EXPECT_TRUE(window.take().empty());
    EXPECT_TRUE(reopened.take().empty());
}

// The start button works once per path load.
TEST_F(BatchWindowTest, StartOncePerLoad)
{
    ScriptedFrontEnd window;
    EXPECT_FALSE(window.startButtonEnabled);
    window.choose(twoLines);
    EXPECT_TRUE(window.startButtonEnabled);
    window.start();
    EXPECT_FALSE(window.startButtonEnabled);
    window.choose(emptyFile);
    EXPECT_TRUE(window.startButtonEnabled);
    window.start();
    EXPECT_FALSE(window.startButtonEnabled);
}

}  // namespace
