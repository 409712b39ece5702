// Start-up without a toolkit: its order, and the fatal error box it
// installs, scripted by the test.

#include "app/globals.h"
#include "app/startup.h"
#include "base/fatal_error.h"
#include "base/messages.h"
#include "symbology/symbol_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a scripted endProcess throws: the process would end here.
struct ProcessEnded {};

std::string utf8(const std::string& gbk)
{
    std::string converted;
    EXPECT_TRUE(gbkToUtf8(gbk, converted)) << gbk;
    return converted;
}

class StartUp : public ::testing::Test {
protected:
    void TearDown() override
    {
        setFatalErrorHandler(nullptr);
        releaseGlobals();
    }

    // Records every request in `steps`; the main window and the loop do what
    // the test gives them.
    ProgramFrontEnd scripted(
        std::function<bool()> mainWindow, std::function<void()> loop = [] {})
    {
        return {
            [this](const Text& text) { steps.push_back("box " + utf8(text)); },
            [this] {
                steps.push_back("end");
                throw ProcessEnded{};
            },
            [this, mainWindow] {
                steps.push_back("main window");
                return mainWindow();
            },
            [this, loop] {
                steps.push_back("loop");
                loop();
            },
        };
    }

    std::vector<std::string> steps;
};

TEST_F(StartUp, StateThenMainWindowThenLoop)
{
    globals().mainText = "OLD";
    const int exitCode = startProgram(scripted([] {
        // The window comes to a started state and a loaded table.
        EXPECT_EQ(globals().mainText, Text());
        EXPECT_EQ(symbolTable().symbol(33).setA, "A");
        return true;
    }));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(steps, std::vector<std::string>({"main window", "loop"}));
}

// A file on the command line is opened in the batch window once the main
// window is there, before the loop; only the first argument counts, and no
// argument keeps the start as it was.
TEST_F(StartUp, FileOnTheCommandLine)
{
    const std::pair<std::vector<Text>, std::vector<std::string>> rows[] = {
        {{}, {"main window", "loop"}},
        {{"/tmp/lines.txt"}, {"main window", "open /tmp/lines.txt", "loop"}},
        {{"a.txt", "b.txt"}, {"main window", "open a.txt", "loop"}},
    };
    for (const auto& [arguments, expected] : rows) {
        steps.clear();
        ProgramFrontEnd frontEnd = scripted([] { return true; });
        frontEnd.arguments = arguments;
        frontEnd.openFileInBatchWindow = [this](const Text& path) { steps.push_back("open " + path); };
        EXPECT_EQ(startProgram(frontEnd), 0);
        EXPECT_EQ(steps, expected);
    }
}

// Each report shows its box, then ends the process; a main window that
// cannot be made is one, and its loop never runs.
struct FatalRow {
    const char* name;
    bool mainWindowMade;
    int code;  // of a fatal error in the loop
    const char* message;
    std::vector<std::string> steps;

    friend void PrintTo(const FatalRow& row, std::ostream* out) { *out << row.name; }
};

const FatalRow fatalRows[] = {
    {"main_window_not_made", false, 0, "", {"main window", "box 运行时出错!\r\n错误信息：载入启动窗口失败", "end"}},
    {"position_past_the_end_in_the_loop",
     true,
     1,
     messages::indexPastEnd,
     {"main window", "loop", "box 运行时出错!\r\n错误代码：1\r\n错误信息：数组成员引用下标超出定义范围", "end"}},
};

class FatalErrorBox : public StartUp, public ::testing::WithParamInterface<FatalRow> {};

TEST_P(FatalErrorBox, ShownThenTheEnd)
{
    const FatalRow& row = GetParam();
    EXPECT_THROW(startProgram(scripted([&] { return row.mainWindowMade; }, [&] { fatalError(row.code, row.message); })),
                 ProcessEnded);
    EXPECT_EQ(steps, row.steps);
}

INSTANTIATE_TEST_SUITE_P(Rows, FatalErrorBox, ::testing::ValuesIn(fatalRows),
                         [](const ::testing::TestParamInfo<FatalRow>& info) { return info.param.name; });

}  // namespace
