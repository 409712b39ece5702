/*
 * Tests the fatal-error path of the text helpers. TextList::at reports positions outside 1..count
 * with a code and a fixed message, and those cases are checked first as caught FatalError values.
 * Child processes then check that the default report goes to standard error and the process exits
 * with -1. They also check that a handler which returns still ends the process. Last,
 * fatalErrorText, allocationFailedMessage and every fixed message are built as GBK and compared
 * after conversion to UTF-8.
 */
#include "app/texts.h"
#include "base/fatal_error.h"
#include "base/messages.h"
#include "base/text.h"
#include "render/messages.h"
#include "tests/support/fatal_error_trap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Under this fixture a fatal error from at() arrives as a FatalError exception, so each case can
// be checked without ending the test process.
class TextListAccess : public FatalErrorTrap {
protected:
    // Returns the FatalError that at(position) throws. If none is thrown, it records a non-fatal
    // failure and returns code -1 with an empty message, which matches no expected case.
    static FatalError fatalErrorOfAt(const TextList& list, int position)
    {
        try {
            list.at(position);
        } catch (const FatalError& error) {
            return error;
        }
        ADD_FAILURE() << "position " << position << " of " << list.count() << " was read without a fatal error";
        return {-1, {}};
    }
};

TEST_F(TextListAccess, PositionOutsideTheListIsAFatalError)
{
    // Splitting on CRLF gives the three items A, B and C, and positions are 1-based, so only
    // positions 1 to 3 are valid.
    const TextList three = splitText("A\r\nB\r\nC", "\r\n");
    ASSERT_EQ(three.count(), 3);
    struct Case {
        const TextList* list;
        int position;
        int code;
        const char* message;
    };
    const TextList empty;
    // Positions below 1 give code 4 with indexBelowOne, and positions above count give code 1 with
    // indexPastEnd. On the empty list, 1 is already past the end.
    const Case cases[] = {
        {&three, 0, 4, messages::indexBelowOne}, {&three, -1, 4, messages::indexBelowOne},
        {&three, 4, 1, messages::indexPastEnd},  {&three, 1000, 1, messages::indexPastEnd},
        {&empty, 1, 1, messages::indexPastEnd},  {&empty, 0, 4, messages::indexBelowOne},
    };
    for (const Case& c : cases) {
        const FatalError error = fatalErrorOfAt(*c.list, c.position);
        EXPECT_EQ(error.code, c.code) << "position " << c.position << " of " << c.list->count();
        EXPECT_EQ(error.message, c.message) << "position " << c.position << " of " << c.list->count();
    }
    // Positions 1 and 3 read the first and last items, which confirms at() is 1-based.
    EXPECT_EQ(three.at(1), "A");
    EXPECT_EQ(three.at(3), "C");
}

// Exit code -1 as the parent sees it: whole on Windows, its low byte on
// POSIX systems.
#ifdef _WIN32
constexpr int exitCodeMinusOne = -1;
#else
// A POSIX parent sees only the low 8 bits of the exit status, so -1 reads as 255.
constexpr int exitCodeMinusOne = 255;
#endif

// Until the program installs its message box, the report goes to standard
// error and the process ends with exit code -1.
TEST(FatalErrorDeathTest, DefaultReportOnStandardErrorAndExitMinusOne)
{
    // The block runs in a child process, so clearing the handler there leaves the parent's handler
    // in place.
    EXPECT_EXIT(
        {
            setFatalErrorHandler(nullptr);
            TextList().at(1);
        },
        ::testing::ExitedWithCode(exitCodeMinusOne), ::testing::HasSubstr(fatalErrorText(1, messages::indexPastEnd)));
    EXPECT_EXIT(
        {
            setFatalErrorHandler(nullptr);
            TextList().at(0);
        },
        ::testing::ExitedWithCode(exitCodeMinusOne), ::testing::HasSubstr(fatalErrorText(4, messages::indexBelowOne)));
}

void returningHandler(int, const std::string&) {}

TEST(FatalErrorDeathTest, AHandlerThatReturnsStillEndsTheProcess)
{
    // The empty matcher accepts any output, so only the exit code is checked.
    EXPECT_EXIT(
        {
            setFatalErrorHandler(returningHandler);
            fatalError(1, "x");
        },
        ::testing::ExitedWithCode(exitCodeMinusOne), "");
}

// The GBK bytes of a fixed message, read back as UTF-8.
std::string utf8Of(const std::string& gbk)
{
    // When conversion fails, the result is "<not GBK>", which equals none of the expected strings.
    std::string utf8;
    return gbkToUtf8(gbk, utf8) ? utf8 : "<not GBK>";
}

TEST(FatalErrorText, LinesForCodeAndMessage)
{
    const std::string message = messages::indexBelowOne;
    struct Case {
        int code;
        std::string message;
        std::string expected;
    };
    // The header line always comes first. A code of 0 drops the code line and an empty message
    // drops the message line, and the lines are joined with CRLF. A code of -1 is nonzero, so it
    // is printed.
    const Case cases[] = {
        {0, "", "运行时出错!"},
        {4, message, "运行时出错!\r\n错误代码：4\r\n错误信息：数组成员引用下标必须大于等于1"},
        {0, message, "运行时出错!\r\n错误信息：数组成员引用下标必须大于等于1"},
        {1, "", "运行时出错!\r\n错误代码：1"},
        {-1, "", "运行时出错!\r\n错误代码：-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Of(fatalErrorText(c.code, c.message)), c.expected) << "code " << c.code;
    }
}

TEST(FatalErrorText, AllocationFailedMessageNamesTheBytes)
{
    // The byte count is written in decimal, at 0 and at INT_MAX alike.
    EXPECT_EQ(utf8Of(allocationFailedMessage(1234)), "分配 1234 字节内存失败!");
    EXPECT_EQ(utf8Of(allocationFailedMessage(0)), "分配 0 字节内存失败!");
    EXPECT_EQ(utf8Of(allocationFailedMessage(2147483647)), "分配 2147483647 字节内存失败!");
}

// Every fixed message, as the user reads it.
TEST(FatalErrorText, FixedMessagesAreTheirGbkBytes)
{
    const std::pair<const char*, const char*> cases[] = {
        {messages::noChinese, "条码不支持中文"},
        {messages::setCDigitsOnly, "code128C编码格式的文本必须为纯数字"},
        {messages::setCEvenLength, "code128C编码格式的文本长度必须是偶数"},
        {messages::outsideSetB, "所输入字符超出code128B编码范围"},
        {messages::outsideSetA, "所输入字符超出code128A编码范围"},
        {messages::canvasTooNarrow, "画板宽度小于条码最小需要宽度"},
        {messages::indexBelowOne, "数组成员引用下标必须大于等于1"},
        {messages::indexPastEnd, "数组成员引用下标超出定义范围"},
        {messages::mainWindowFailed, "载入启动窗口失败"},
        {messages::errorTitle, "错误"},
        {messages::runtimeError, "运行时出错!"},
        {messages::errorCodeLabel, "错误代码："},
        {messages::errorMessageLabel, "错误信息："},
    };
    for (const auto& [gbk, reads] : cases) EXPECT_EQ(utf8Of(gbk), reads);
}

}  // namespace
