// The layouts and the texts as data: read back through the GBK decoder, so a
// wrong byte in a GBK literal shows as the wrong character.

#include "app/layout.h"
#include "app/texts.h"
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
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
    };
    for (const TextRow& row : rows) EXPECT_EQ(utf8(row.gbk), row.utf8);
}

struct ControlRow {
    int index;
    const char* name;
    ControlKind kind;
    int x, y, width, height;
    const char* caption;
    bool visible, enabled;
};

void expectControls(const WindowLayout& window, const std::vector<ControlRow>& rows)
{
    ASSERT_EQ(window.controls.size(), rows.size());
    for (const ControlRow& row : rows) {
        const ControlLayout& control = window.controls[static_cast<std::size_t>(row.index)];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf8(control.name), row.name);
        EXPECT_EQ(control.kind, row.kind);
        EXPECT_EQ(control.x, row.x);
        EXPECT_EQ(control.y, row.y);
        EXPECT_EQ(control.width, row.width);
        EXPECT_EQ(control.height, row.height);
        EXPECT_EQ(utf8(control.caption), row.caption);
        EXPECT_EQ(control.visible, row.visible);
        EXPECT_EQ(control.enabled, row.enabled);
    }
}

TEST(Layout, MainWindow)
{
    const WindowLayout& window = mainWindowLayout;
    EXPECT_EQ(utf8(window.title), "Vendral：_Tirel");
    EXPECT_EQ(window.outerWidth, 380);
    EXPECT_EQ(window.outerHeight, 250);
    EXPECT_EQ(window.clientWidth, 364);
    EXPECT_EQ(window.clientHeight, 211);
    expectControls(window,
                   {
                       {mainLabel1, "标签1", ControlKind::label, 88, 8, 176, 24, "Quobix7   _Tirel", true, true},
                       {mainRadio2, "单选框2", ControlKind::radioButton, 256, 128, 80, 24, "单选框", false, true},
                       {mainButton1, "按钮1", ControlKind::pushButton, 254, 156, 104, 48, "批量条码", true, true},
                       {mainEdit1, "编辑框1", ControlKind::editBox, 16, 160, 208, 40, "", true, true},
                       {mainRadio1, "单选框1", ControlKind::radioButton, 136, 127, 80, 24, "code128", true, true},
                       {mainCanvas1, "画板1", ControlKind::canvas, 16, 40, 328, 80, "", true, true},
                   });
    const ControlLayout& label = window.controls[mainLabel1];
    EXPECT_EQ(label.fontHeight, 21);
    EXPECT_FALSE(label.bold);
    EXPECT_EQ(label.textColor, (Rgb{255, 0, 0}));
    EXPECT_TRUE(window.controls[mainRadio1].checked);
    EXPECT_FALSE(window.controls[mainRadio2].checked);
    EXPECT_EQ(window.controls[mainRadio1].radioGroup, window.controls[mainRadio2].radioGroup);
    EXPECT_NE(window.controls[mainRadio1].radioGroup, 0);
}

TEST(Layout, BatchWindow)
{
    const WindowLayout& window = batchWindowLayout;
    EXPECT_EQ(utf8(window.title), "Vendral：_Tirel");
    EXPECT_EQ(window.outerWidth, 448);
    EXPECT_EQ(window.outerHeight, 363);
    EXPECT_EQ(window.clientWidth, 432);
    EXPECT_EQ(window.clientHeight, 324);
    expectControls(
        window,
        {
            {batchLabel3, "标签3", ControlKind::label, 64, 191, 312, 24, "空格键下一张 删除键上一张", true, true},
            {batchButton3, "按钮3", ControlKind::pushButton, 304, 277, 104, 40, "确定开始", true, false},
            {batchButton2, "按钮2", ControlKind::pushButton, 168, 277, 104, 40, "打开文件", true, true},
            {batchButton1, "按钮1", ControlKind::pushButton, 32, 277, 104, 40, "选择文件", true, true},
            {batchEdit1, "编辑框1", ControlKind::editBox, 72, 229, 360, 40, "选择编辑好的文本文档，一行对应一个条码",
             true, false},
            {batchLabel2, "标签2", ControlKind::label, 8, 229, 56, 40, "路径", true, true},
            {batchDialog1, "通用对话框1", ControlKind::openFileDialog, 8, 152, 24, 32, "", false, true},
            {batchLabel1, "标签1", ControlKind::label, 56, 139, 328, 40, "", true, true},
            {batchCanvas1, "画板1", ControlKind::canvas, 16, 24, 408, 112, "", true, true},
        });
    struct Font {
        int row, height;
        bool bold;
        Rgb color;
        TextAlignment alignment;
    };
    for (const Font& font : {Font{batchLabel3, 24, true, black, TextAlignment::centre},
                             Font{batchLabel2, 20, true, black, TextAlignment::left},
                             Font{batchLabel1, 29, true, Rgb{255, 0, 0}, TextAlignment::centre}}) {
        const ControlLayout& label = window.controls[static_cast<std::size_t>(font.row)];
        EXPECT_EQ(label.fontHeight, font.height);
        EXPECT_EQ(label.bold, font.bold);
        EXPECT_EQ(label.textColor, font.color);
        EXPECT_EQ(label.alignment, font.alignment);
    }
}

// Every control lies inside its window's client area.
TEST(Layout, ControlsInsideTheClientArea)
{
    for (const WindowLayout* window : {&mainWindowLayout, &batchWindowLayout}) {
        EXPECT_EQ(window->outerWidth, window->clientWidth + 2 * frameWidth);
        EXPECT_EQ(window->outerHeight, window->clientHeight + titleBarHeight + frameWidth);
        for (const ControlLayout& control : window->controls) {
            EXPECT_GE(control.x, 0) << control.name;
            EXPECT_GE(control.y, 0) << control.name;
            EXPECT_LE(control.x + control.width, window->clientWidth) << control.name;
            EXPECT_LE(control.y + control.height, window->clientHeight) << control.name;
        }
    }
}

TEST(Layout, CentredOnScreen)
{
    EXPECT_EQ(centredOnScreen(mainWindowLayout, 1920, 1080), (ScreenPoint{770, 415}));
    EXPECT_EQ(centredOnScreen(batchWindowLayout, 1024, 768), (ScreenPoint{288, 202}));
    // Integer division of odd remainders truncates.
    EXPECT_EQ(centredOnScreen(mainWindowLayout, 381, 251), (ScreenPoint{0, 0}));
}

}  // namespace
