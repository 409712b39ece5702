/*
 * Fixed captions for the main window, the batch window and the program's name, each an inline
 * function returning a QStringLiteral. The text is built into the binary, no tr() lookup is made,
 * and every call returns the same string whatever the locale. The captions themselves are already
 * in the language the user reads.
 */
#pragma once

#include <QString>

// Captions of the windows and dialogs, as the user reads them.
namespace texts {

inline QString windowTitle() { return QStringLiteral("Vendral：_Tirel"); }

// Main window
inline QString mainLabel() { return QStringLiteral("Quobix7   _Tirel"); }
inline QString hiddenRadio() { return QStringLiteral("单选框"); }
inline QString batchButton() { return QStringLiteral("批量条码"); }
inline QString codeRadio() { return QStringLiteral("code128"); }

// Batch window
inline QString keysLabel() { return QStringLiteral("空格键下一张 删除键上一张"); }
inline QString startButton() { return QStringLiteral("确定开始"); }
inline QString openButton() { return QStringLiteral("打开文件"); }
inline QString chooseButton() { return QStringLiteral("选择文件"); }
inline QString pathHint() { return QStringLiteral("选择编辑好的文本文档，一行对应一个条码"); }
inline QString pathLabel() { return QStringLiteral("路径"); }
inline QString textFileFilter() { return QStringLiteral("文本文件（*.txt）"); }
inline QString messageTitle() { return QStringLiteral("信息："); }
inline QString chooseFirst() { return QStringLiteral("请先选择文件"); }
inline QString atTheEnd() { return QStringLiteral("到头了"); }
inline QString noMore() { return QStringLiteral("没有了"); }

// Program identity
inline QString displayName() { return QStringLiteral("Quobix7条码生成"); }

}  // namespace texts
