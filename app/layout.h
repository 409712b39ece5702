#pragma once

// The layouts of the two windows as data: each window's title and sizes, and
// its controls in the order they are created, which is also the Tab order.
//
// How a front end uses it: it makes a fixed-size window of `clientWidth` x
// `clientHeight` (its frame brings the outer size to `outerWidth` x
// `outerHeight`), placed where centredOnScreen says, and then one control for each row,
// in order, at (x, y) of the client area with the row's size, caption and
// initial state. Labels take their own font (fontHeight pixels, bold or
// not) in textColor, filled with the window's background, on one line, no
// mnemonics, vertically centred; the other controls take the default GUI
// font (fontHeight 0) and are Tab stops. An open-file dialog row is no
// control of the window: it only carries the dialog's place in the layout.
// The rows of a window are addressed by the enums mainWindowControls and
// batchWindowControls.

#include "render/color.h"

#include <span>

enum class ControlKind { label, pushButton, radioButton, checkBox, editBox, canvas, openFileDialog };

enum class TextAlignment { left, centre, right };

struct ControlLayout {
    const char* name;  // GBK: 标签1, 按钮1, ... as the layout names them
    ControlKind kind;
    int x = 0;  // client-area pixels
    int y = 0;
    int width = 0;
    int height = 0;
    const char* caption = "";  // GBK; for an edit box its initial content
    bool visible = true;
    bool enabled = true;
    bool checked = false;  // radio buttons and check boxes
    int fontHeight = 0;    // character height in pixels; 0: the default GUI font
    bool bold = false;
    Rgb textColor = black;
    TextAlignment alignment = TextAlignment::left;
    // Radio buttons with the same group number uncheck each other; 0: none.
    int radioGroup = 0;
    // Edit boxes: a sunken border, black text on white whether enabled or
    // not, one line that scrolls sideways, no length limit of its own.
    bool sunkenBorder = false;
    Rgb backgroundColor = white;  // edit boxes; the other controls take the window's
};

struct WindowLayout {
    const char* name;   // MainWindow, BatchWindow
    const char* title;  // GBK
    int outerWidth;     // frame and title bar included
    int outerHeight;
    int clientWidth;
    int clientHeight;
    std::span<const ControlLayout> controls;  // creation and Tab order
};

// Both windows: a single fixed frame with a title bar, system menu,
// minimise and close buttons and no maximise button; movable, with a taskbar
// button of its own, not kept on top, no owner. The outer sizes assume a
// frame of frameWidth at the sides and bottom and a title bar of
// titleBarHeight.
inline constexpr int frameWidth = 8;
inline constexpr int titleBarHeight = 31;

// Rows of mainWindowLayout.controls.
enum MainWindowControl : int {
    mainLabel1,   // title label
    mainRadio2,   // hidden radio button: set B
    mainButton1,  // 批量条码, opens the batch window
    mainEdit1,    // the text to draw
    mainRadio1,   // code128: set A
    mainCanvas1,
    mainControlCount
};

// Rows of batchWindowLayout.controls.
enum BatchWindowControl : int {
    batchLabel3,   // the keys' legend
    batchButton3,  // 确定开始
    batchButton2,  // 打开文件
    batchButton1,  // 选择文件
    batchEdit1,    // the path
    batchLabel2,   // 路径, the target of the hot keys
    batchDialog1,  // the open-file dialog
    batchLabel1,   // the shown line
    batchCanvas1,
    batchCheck1,  // 扫描后自动下一条: scans step the list
    batchLabel4,  // the status line
    batchControlCount
};

extern const WindowLayout mainWindowLayout;
extern const WindowLayout batchWindowLayout;

// The screen a window is centred on, in the desktop's coordinates.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Where a window puts the top-left corner of its outer rectangle: centred on
// the whole screen, by integer division. outerWidth x outerHeight is the
// outer size as the front end measured it, frame and title bar included: a
// frame of the system's own metrics need not be the one the layout assumes.
ScreenPoint centredOnScreen(int outerWidth, int outerHeight, const ScreenArea& screen);

// The canvas row of a window (画板1).
const ControlLayout& canvasRow(const WindowLayout& window);
