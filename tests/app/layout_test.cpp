// The layouts and the texts as data. The rows are checked against the one
// table of them (tests/support/*_window_controls.txt, which the Windows
// end-to-end test compares the real windows with), and for what must hold
// of any layout: controls inside the client area, none over another, names
// that say their kind, every text in GBK. Texts are read back through the
// GBK decoder, so a wrong byte in a GBK literal shows as the wrong
// character.

#include "app/layout.h"
#include "app/texts.h"
#include "base/text.h"
#include "layout_listings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string utf8(const char* gbk)
{
    std::string converted;
    EXPECT_TRUE(gbkToUtf8(gbk, converted)) << gbk;
    return converted;
}

struct TextRow {
    const char* gbk;
    const char* utf8;
};

TEST(Texts, ReadAsWritten)
{
    const TextRow rows[] = {
        {texts::windowTitle, "Vendral：_Tirel"},
        {texts::mainLabel, "Quobix7   _Tirel"},
        {texts::hiddenRadio, "单选框"},
        {texts::batchButton, "批量条码"},
        {texts::codeRadio, "code128"},
        {texts::keysLabel, "空格键下一张 删除键上一张"},
        {texts::startButton, "确定开始"},
        {texts::openButton, "打开文件"},
        {texts::chooseButton, "选择文件"},
        {texts::pathHint, "选择编辑好的文本文档，一行对应一个条码"},
        {texts::pathLabel, "路径"},
        {texts::textFileFilter, "文本文件（*.txt）"},
        {texts::textFilePattern, "*.txt"},
        {texts::messageTitle, "信息："},
        {texts::chooseFirst, "请先选择文件"},
        {texts::atTheEnd, "到头了"},
        {texts::noMore, "没有了"},
        {texts::displayName, "Quobix7条码生成"},
        {messages::mainWindowFailed, "载入启动窗口失败"},
        {messages::errorTitle, "错误"},
        {messages::hotKeysRefused, "全局热键注册失败，空格键和删除键无法使用"},
        {texts::scanCheckBox, "扫描后自动下一条"},
        {texts::scanCheckUnavailable, "此桌面不向程序提供按键，无法核对扫描"},
        {texts::allScanned, "全部扫完"},
        {texts::scanDiffers, "扫描内容不符："},
        {texts::lineOfBefore, "第 "},
        {texts::lineOfAfter, " 行"},
        {texts::confirmedMark, "√"},
        {texts::ellipsis, "…"},
    };
    for (const TextRow& row : rows) EXPECT_EQ(utf8(row.gbk), row.utf8);
}

// One window with its listing.
struct WindowCase {
    const char* name;
    const WindowLayout* window;
    const char* listing;

    friend void PrintTo(const WindowCase& row, std::ostream* out) { *out << row.name; }
};

const WindowCase windows[] = {
    {"MainWindow", &mainWindowLayout, mainWindowListing},
    {"BatchWindow", &batchWindowLayout, batchWindowListing},
};

std::vector<std::string> fields(std::string_view line)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
        found.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    found.emplace_back(line.substr(start));
    return found;
}

std::vector<std::vector<std::string>> listingLines(const char* listing)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(fields(line));
    }
    return lines;
}

// The class a control of that kind has on Windows, as the listing names it.
std::string listedClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::label: return "Static";
    case ControlKind::pushButton:
    case ControlKind::radioButton:
    case ControlKind::checkBox: return "Button";
    case ControlKind::editBox: return "Edit";
    case ControlKind::canvas: return "Quobix7Canvas";
    case ControlKind::openFileDialog: break;
    }
    return "";
}

// The rows that are controls of the window: the open-file dialog's is not.
std::vector<const ControlLayout*> controlsOf(const WindowLayout& window)
{
    std::vector<const ControlLayout*> controls;
    for (const ControlLayout& row : window.controls) {
        if (row.kind != ControlKind::openFileDialog) controls.push_back(&row);
    }
    return controls;
}

class Layout : public ::testing::TestWithParam<WindowCase> {};

// Title, client size and every control, in creation order, as the table
// has them.
TEST_P(Layout, RowsAsTheTableHasThem)
{
    const WindowLayout& window = *GetParam().window;
    const auto lines = listingLines(GetParam().listing);
    const std::vector<const ControlLayout*> controls = controlsOf(window);
    ASSERT_EQ(lines.size(), 2 + controls.size());
    EXPECT_EQ(lines[0], (std::vector<std::string>{"title", utf8(window.title)}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{"client", std::to_string(window.clientWidth),
                                                  std::to_string(window.clientHeight)}));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlLayout& row = *controls[i];
        SCOPED_TRACE(utf8(row.name));
        const std::vector<std::string> listed{"control",
                                              listedClass(row.kind),
                                              std::to_string(row.x),
                                              std::to_string(row.y),
                                              std::to_string(row.width),
                                              std::to_string(row.height),
                                              row.visible ? "1" : "0",
                                              row.enabled ? "1" : "0",
                                              utf8(row.caption)};
        EXPECT_EQ(lines[2 + i], listed);
    }
}

TEST_P(Layout, FrameAroundTheClientArea)
{
    const WindowLayout& window = *GetParam().window;
    EXPECT_EQ(window.outerWidth, window.clientWidth + 2 * frameWidth);
    EXPECT_EQ(window.outerHeight, window.clientHeight + titleBarHeight + frameWidth);
}

TEST_P(Layout, ControlsInsideTheClientArea)
{
    const WindowLayout& window = *GetParam().window;
    for (const ControlLayout& control : window.controls) {
        SCOPED_TRACE(utf8(control.name));
        EXPECT_GT(control.width, 0);
        EXPECT_GT(control.height, 0);
        EXPECT_GE(control.x, 0);
        EXPECT_GE(control.y, 0);
        EXPECT_LE(control.x + control.width, window.clientWidth);
        EXPECT_LE(control.y + control.height, window.clientHeight);
    }
}

// No control covers another, hidden ones included: a click or a repaint
// would reach the wrong one.
TEST_P(Layout, NoControlOverAnother)
{
    const std::vector<const ControlLayout*> controls = controlsOf(*GetParam().window);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const ControlLayout& a = *controls[i];
            const ControlLayout& b = *controls[j];
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << utf8(a.name) << " and " << utf8(b.name);
        }
    }
}

// Every byte of 0x80 or above leads a GBK pair: a lead of 0x81 to 0xFE and a
// trail of 0x40 to 0xFE other than 0x7F. A literal cut short, or a GB18030
// four-byte sequence, breaks the rule; GBK for the wrong character shows in
// the names and texts read back above.
bool isGbk(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) continue;
        if (lead == 0x80 || lead == 0xFF || i + 1 == text.size()) return false;
        const auto trail = static_cast<unsigned char>(text[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
    }
    return true;
}

TEST_P(Layout, TextsInGbk)
{
    const WindowLayout& window = *GetParam().window;
    EXPECT_TRUE(isGbk(window.title));
    for (const ControlLayout& control : window.controls) {
        EXPECT_TRUE(isGbk(control.name)) << utf8(control.name);
        EXPECT_TRUE(isGbk(control.caption)) << utf8(control.caption);
    }
}

// Each name is its kind's word and a number, once in its window; labels
// alone carry a font of their own, the other controls the default GUI font.
TEST_P(Layout, NamesSayTheirKind)
{
    const WindowLayout& window = *GetParam().window;
    std::set<std::string> names;
    for (const ControlLayout& control : window.controls) {
        const std::string name = utf8(control.name);
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        const char* word = "";
        switch (control.kind) {
        case ControlKind::label: word = "标签"; break;
        case ControlKind::pushButton: word = "按钮"; break;
        case ControlKind::radioButton: word = "单选框"; break;
        case ControlKind::checkBox: word = "复选框"; break;
        case ControlKind::editBox: word = "编辑框"; break;
        case ControlKind::canvas: word = "画板"; break;
        case ControlKind::openFileDialog: word = "通用对话框"; break;
        }
        EXPECT_EQ(name.substr(0, name.size() - 1), word);
        EXPECT_TRUE(name.back() >= '1' && name.back() <= '9') << name;
        EXPECT_EQ(control.fontHeight > 0, control.kind == ControlKind::label) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Layout, ::testing::ValuesIn(windows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// The rows the front ends address by name are the rows of those names.
struct NamedRow {
    const WindowLayout* window;
    int row;
    const char* name;
};

TEST(Layout, RowsAddressedByName)
{
    const NamedRow rows[] = {
        {&mainWindowLayout, mainLabel1, "标签1"},          {&mainWindowLayout, mainRadio2, "单选框2"},
        {&mainWindowLayout, mainButton1, "按钮1"},         {&mainWindowLayout, mainEdit1, "编辑框1"},
        {&mainWindowLayout, mainRadio1, "单选框1"},        {&mainWindowLayout, mainCanvas1, "画板1"},
        {&batchWindowLayout, batchLabel3, "标签3"},        {&batchWindowLayout, batchButton3, "按钮3"},
        {&batchWindowLayout, batchButton2, "按钮2"},       {&batchWindowLayout, batchButton1, "按钮1"},
        {&batchWindowLayout, batchEdit1, "编辑框1"},       {&batchWindowLayout, batchLabel2, "标签2"},
        {&batchWindowLayout, batchDialog1, "通用对话框1"}, {&batchWindowLayout, batchLabel1, "标签1"},
        {&batchWindowLayout, batchCanvas1, "画板1"},       {&batchWindowLayout, batchCheck1, "复选框1"},
        {&batchWindowLayout, batchLabel4, "标签4"},
    };
    for (const NamedRow& row : rows) {
        EXPECT_EQ(utf8(row.window->controls[static_cast<std::size_t>(row.row)].name), row.name);
    }
    EXPECT_EQ(mainWindowLayout.controls.size(), std::size_t{mainControlCount});
    EXPECT_EQ(batchWindowLayout.controls.size(), std::size_t{batchControlCount});
    EXPECT_EQ(&canvasRow(mainWindowLayout), &mainWindowLayout.controls[mainCanvas1]);
    EXPECT_EQ(&canvasRow(batchWindowLayout), &batchWindowLayout.controls[batchCanvas1]);
}

// The frame is the one the front end measured, not the layout's; odd
// remainders are divided down, and the screen's origin is kept.
TEST(Layout, CentredOnScreen)
{
    struct Row {
        int outerWidth, outerHeight;
        ScreenArea screen;
        ScreenPoint expected;
    };
    const Row rows[] = {
        {380, 250, {0, 0, 1920, 1080}, {770, 415}},
        {448, 363, {0, 0, 1024, 768}, {288, 202}},
        {380, 250, {0, 0, 381, 251}, {0, 0}},
        {386, 255, {0, 0, 1920, 1080}, {767, 412}},  // a wider frame than the layout's
        {380, 250, {1920, -200, 1280, 1024}, {2370, 187}},
        {500, 400, {0, 0, 400, 300}, {-50, -50}},  // larger than the screen
    };
    for (const Row& row : rows) {
        EXPECT_EQ(centredOnScreen(row.outerWidth, row.outerHeight, row.screen), row.expected)
            << row.outerWidth << " x " << row.outerHeight << " on " << row.screen.width << " x " << row.screen.height;
    }
}

}  // namespace
