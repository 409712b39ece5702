/*
 * Holds both window layouts as constant data. Small constexpr helpers build each row, one per
 * control kind, and set only the fields that kind needs on top of ControlLayout's defaults. Each
 * array's order is both the creation and Tab order and the index used by MainWindowControl or
 * BatchWindowControl, so a row moved here must be moved in the enum as well. Each client size is
 * the outer size less frameWidth at the sides and bottom and titleBarHeight at the top.
 */
#include "app/layout.h"

#include "app/texts.h"

#include <algorithm>
#include <array>

namespace {

// The layouts' control names, GBK.
constexpr char label1[] = "\xb1\xea\xc7\xa9"
                          "1";  // 标签1
constexpr char label2[] = "\xb1\xea\xc7\xa9"
                          "2";  // 标签2
constexpr char label3[] = "\xb1\xea\xc7\xa9"
                          "3";  // 标签3
constexpr char radio1[] = "\xb5\xa5\xd1\xa1\xbf\xf2"
                          "1";  // 单选框1
constexpr char radio2[] = "\xb5\xa5\xd1\xa1\xbf\xf2"
                          "2";  // 单选框2
constexpr char button1[] = "\xb0\xb4\xc5\xa5"
                           "1";  // 按钮1
constexpr char button2[] = "\xb0\xb4\xc5\xa5"
                           "2";  // 按钮2
constexpr char button3[] = "\xb0\xb4\xc5\xa5"
                           "3";  // 按钮3
constexpr char edit1[] = "\xb1\xe0\xbc\xad\xbf\xf2"
                         "1";  // 编辑框1
constexpr char canvas1[] = "\xbb\xad\xb0\xe5"
                           "1";  // 画板1
constexpr char dialog1[] = "\xcd\xa8\xd3\xc3\xb6\xd4\xbb\xb0\xbf\xf2"
                           "1";  // 通用对话框1
constexpr char check1[] = "\xb8\xb4\xd1\xa1\xbf\xf2"
                          "1";  // 复选框1
constexpr char label4[] = "\xb1\xea\xc7\xa9"
                          "4";  // 标签4

constexpr Rgb red{255, 0, 0};

// Only the font height, weight, colour and alignment differ from the defaults; labels stay visible
// and enabled.
constexpr ControlLayout label(const char* name, int x, int y, int width, int height, const char* caption,
                              int fontHeight, bool bold, Rgb textColor, TextAlignment alignment)
{
    ControlLayout row{name, ControlKind::label, x, y, width, height, caption};
    row.fontHeight = fontHeight;
    row.bold = bold;
    row.textColor = textColor;
    row.alignment = alignment;
    return row;
}

// Every push button centres its caption; only the enabled state is chosen per button.
constexpr ControlLayout button(const char* name, int x, int y, int width, int height, const char* caption, bool enabled)
{
    ControlLayout row{name, ControlKind::pushButton, x, y, width, height, caption};
    row.enabled = enabled;
    row.alignment = TextAlignment::centre;
    return row;
}

// Every radio button joins group 1, so the hidden 单选框2 and the checked 单选框1 uncheck each other.
constexpr ControlLayout radioButton(const char* name, int x, int y, int width, int height, const char* caption,
                                    bool visible, bool checked)
{
    ControlLayout row{name, ControlKind::radioButton, x, y, width, height, caption};
    row.visible = visible;
    row.checked = checked;
    row.radioGroup = 1;
    return row;
}

// The initial content travels in the caption field; every edit box gets the sunken border.
constexpr ControlLayout editBox(const char* name, int x, int y, int width, int height, const char* content,
                                bool enabled)
{
    ControlLayout row{name, ControlKind::editBox, x, y, width, height, content};
    row.enabled = enabled;
    row.sunkenBorder = true;
    return row;
}

// A canvas has no caption, so it keeps the empty default.
constexpr ControlLayout canvas(const char* name, int x, int y, int width, int height)
{
    return ControlLayout{name, ControlKind::canvas, x, y, width, height};
}

// Row i must be enum value i. For example, mainCanvas1 is 5, so the canvas is the sixth row, and
// placeOf and mainCanvasPlace read it there.
constexpr std::array<ControlLayout, mainControlCount> mainControls{{
    label(label1, 88, 8, 176, 24, texts::mainLabel, 21, false, red, TextAlignment::left),
    radioButton(radio2, 256, 128, 80, 24, texts::hiddenRadio, false, false),
    button(button1, 254, 156, 104, 48, texts::batchButton, true),
    editBox(edit1, 16, 160, 208, 40, "", true),
    radioButton(radio1, 136, 127, 80, 24, texts::codeRadio, true, true),
    canvas(canvas1, 16, 40, 328, 80),
}};

constexpr ControlLayout checkBox(const char* name, int x, int y, int width, int height, const char* caption)
{
    return ControlLayout{name, ControlKind::checkBox, x, y, width, height, caption};
}

// The dialog row is hidden, because it only records a place and no window control is made from it.
constexpr ControlLayout openFileDialog(const char* name, int x, int y, int width, int height)
{
    ControlLayout row{name, ControlKind::openFileDialog, x, y, width, height};
    row.visible = false;
    return row;
}

// The rows follow BatchWindowControl. 确定开始 (batchButton3) starts disabled, and the path box starts
// disabled with its hint text.
constexpr std::array<ControlLayout, batchControlCount> batchControls{{
    label(label3, 64, 191, 312, 24, texts::keysLabel, 24, true, black, TextAlignment::centre),
    button(button3, 304, 277, 104, 40, texts::startButton, false),
    button(button2, 168, 277, 104, 40, texts::openButton, true),
    button(button1, 32, 277, 104, 40, texts::chooseButton, true),
    editBox(edit1, 72, 229, 360, 40, texts::pathHint, false),
    label(label2, 8, 229, 56, 40, texts::pathLabel, 20, true, black, TextAlignment::left),
    openFileDialog(dialog1, 8, 152, 24, 32),
    label(label1, 56, 139, 328, 40, "", 29, true, red, TextAlignment::centre),
    canvas(canvas1, 16, 24, 408, 112),
    // In the strip above the canvas, after the controls above.
    checkBox(check1, 16, 2, 208, 20, texts::scanCheckBox),
    label(label4, 232, 2, 184, 20, "", 14, false, black, TextAlignment::right),
}};

}  // namespace

// The client area works out to 380 - 16 = 364 by 250 - 31 - 8 = 211.
const WindowLayout mainWindowLayout{
    "MainWindow", texts::windowTitle, 380, 250, 380 - 2 * frameWidth, 250 - titleBarHeight - frameWidth, mainControls};

// The client area works out to 448 - 16 = 432 by 363 - 39 = 324.
const WindowLayout batchWindowLayout{"BatchWindow", texts::windowTitle,   448,
                                     363,           448 - 2 * frameWidth, 363 - titleBarHeight - frameWidth,
                                     batchControls};

ScreenPoint centredOnScreen(int outerWidth, int outerHeight, const ScreenArea& screen)
{
    // For example, a screen at x 0 that is 1920 wide and an outer width of 380 give (1920 - 380) /
    // 2 = 770. A window wider than the screen gets a negative offset, which puts it partly off the
    // screen's left or top edge.
    return {screen.x + (screen.width - outerWidth) / 2, screen.y + (screen.height - outerHeight) / 2};
}

const ControlLayout& canvasRow(const WindowLayout& window)
{
    // The first row of kind canvas is taken, whatever its index in the layout.
    const auto row = std::find_if(window.controls.begin(), window.controls.end(),
                                  [](const ControlLayout& control) { return control.kind == ControlKind::canvas; });
    // Each window has one canvas; the layouts are this file's own.
    return *row;
}
