#pragma once

// Every text the windows show, as GBK bytes: titles, captions, the file
// dialog's filter, the message boxes and the fatal error box. A front end
// converts them to its toolkit's strings where it hands them over: the Qt
// windows through fromGbk (ui/gbk.h), the Win32 windows to UTF-16 from code
// page 936 through toWide (win32/wide.h), for the W calls. The comment above
// each gives it as it reads.
// Literals are split where a hex escape would otherwise swallow a following
// letter or digit.
namespace texts {

// Vendral：_Tirel, the title of both windows
inline constexpr char windowTitle[] = "Vendral\xa3\xba_Tirel";

// Main window

// Quobix7   _Tirel
inline constexpr char mainLabel[] = "Quobix7   _Tirel";
// 单选框, the default caption of a radio button, carried by the hidden one
inline constexpr char hiddenRadio[] = "\xb5\xa5\xd1\xa1\xbf\xf2";
// 批量条码
inline constexpr char batchButton[] = "\xc5\xfa\xc1\xbf\xcc\xf5\xc2\xeb";
// code128
inline constexpr char codeRadio[] = "code128";

// Batch window

// 空格键下一张 删除键上一张
inline constexpr char keysLabel[] =
    "\xbf\xd5\xb8\xf1\xbc\xfc\xcf\xc2\xd2\xbb\xd5\xc5 \xc9\xbe\xb3\xfd\xbc\xfc\xc9\xcf\xd2\xbb\xd5\xc5";
// 确定开始
inline constexpr char startButton[] = "\xc8\xb7\xb6\xa8\xbf\xaa\xca\xbc";
// 打开文件
inline constexpr char openButton[] = "\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe";
// 选择文件
inline constexpr char chooseButton[] = "\xd1\xa1\xd4\xf1\xce\xc4\xbc\xfe";
// 选择编辑好的文本文档，一行对应一个条码, the path box's hint
inline constexpr char pathHint[] = "\xd1\xa1\xd4\xf1\xb1\xe0\xbc\xad\xba\xc3\xb5\xc4\xce\xc4\xb1\xbe\xce\xc4\xb5\xb5"
                                   "\xa3\xac\xd2\xbb\xd0\xd0\xb6\xd4\xd3\xa6\xd2\xbb\xb8\xf6\xcc\xf5\xc2\xeb";
// 路径
inline constexpr char pathLabel[] = "\xc2\xb7\xbe\xb6";

// The open-file dialog's one filter: its description, 文本文件（*.txt）, and
// its pattern.
inline constexpr char textFileFilter[] = "\xce\xc4\xb1\xbe\xce\xc4\xbc\xfe\xa3\xa8*.txt\xa3\xa9";
inline constexpr char textFilePattern[] = "*.txt";
// Its second filter, after the first and not selected: 所有文件（*.*）, and
// its pattern.
inline constexpr char allFilesFilter[] = "\xcb\xf9\xd3\xd0\xce\xc4\xbc\xfe\xa3\xa8*.*\xa3\xa9";
inline constexpr char allFilesPattern[] = "*.*";

// The batch window's message boxes: 信息： is their title.
inline constexpr char messageTitle[] = "\xd0\xc5\xcf\xa2\xa3\xba";
// 请先选择文件
inline constexpr char chooseFirst[] = "\xc7\xeb\xcf\xc8\xd1\xa1\xd4\xf1\xce\xc4\xbc\xfe";
// 到头了
inline constexpr char atTheEnd[] = "\xb5\xbd\xcd\xb7\xc1\xcb";
// 没有了
inline constexpr char noMore[] = "\xc3\xbb\xd3\xd0\xc1\xcb";

// A list pasted from the clipboard
// （剪贴板）, written into 编辑框1 in place of a path
inline constexpr char clipboardPath[] = "\xa3\xa8\xbc\xf4\xcc\xf9\xb0\xe5\xa3\xa9";
// 清单来自剪贴板，没有文件可打开, 打开文件 with a pasted list
inline constexpr char noFileToOpen[] = "\xc7\xe5\xb5\xa5\xc0\xb4\xd7\xd4\xbc\xf4\xcc\xf9\xb0\xe5\xa3\xac"
                                       "\xc3\xbb\xd3\xd0\xce\xc4\xbc\xfe\xbf\xc9\xb4\xf2\xbf\xaa";
// 剪贴板中没有文字, a paste with no text on the clipboard
inline constexpr char clipboardEmpty[] = "\xbc\xf4\xcc\xf9\xb0\xe5\xd6\xd0\xc3\xbb\xd3\xd0\xce\xc4\xd7\xd6";

// The canvases' context menu, and what its items open

// 复制条码
inline constexpr char copyBarcode[] = "\xb8\xb4\xd6\xc6\xcc\xf5\xc2\xeb";
// 保存条码图片…
inline constexpr char saveBarcode[] = "\xb1\xa3\xb4\xe6\xcc\xf5\xc2\xeb\xcd\xbc\xc6\xac\xa1\xad";
// 导出全部条码…, the batch window's only
inline constexpr char exportAll[] = "\xb5\xbc\xb3\xf6\xc8\xab\xb2\xbf\xcc\xf5\xc2\xeb\xa1\xad";
// 粘贴条码清单, the batch window's only, its last item
inline constexpr char pasteList[] = "\xd5\xb3\xcc\xf9\xcc\xf5\xc2\xeb\xc7\xe5\xb5\xa5";
// 保存条码图片, the save dialog's title
inline constexpr char saveTitle[] = "\xb1\xa3\xb4\xe6\xcc\xf5\xc2\xeb\xcd\xbc\xc6\xac";
// The save dialog's two filters, PNG first: PNG图片（*.png） and
// SVG图片（*.svg）, with their patterns.
inline constexpr char pngFilter[] = "PNG\xcd\xbc\xc6\xac\xa3\xa8*.png\xa3\xa9";
inline constexpr char pngPattern[] = "*.png";
inline constexpr char svgFilter[] = "SVG\xcd\xbc\xc6\xac\xa3\xa8*.svg\xa3\xa9";
inline constexpr char svgPattern[] = "*.svg";
// 保存失败：, followed by the path of the file that could not be written
inline constexpr char saveFailed[] = "\xb1\xa3\xb4\xe6\xca\xa7\xb0\xdc\xa3\xba";
// 文件夹中已有同名文件，是否覆盖？, asked with the buttons Yes and No
inline constexpr char overwriteQuestion[] =
    "\xce\xc4\xbc\xfe\xbc\xd0\xd6\xd0\xd2\xd1\xd3\xd0\xcd\xac\xc3\xfb\xce\xc4\xbc\xfe\xa3\xac"
    "\xca\xc7\xb7\xf1\xb8\xb2\xb8\xc7\xa3\xbf";
// 正在导出条码…, the progress dialog's text
inline constexpr char exporting[] = "\xd5\xfd\xd4\xda\xb5\xbc\xb3\xf6\xcc\xf5\xc2\xeb\xa1\xad";
// 取消, the progress dialog's button
inline constexpr char cancel[] = "\xc8\xa1\xcf\xfb";
// 已导出 %1 个条码，%2 行无法生成条码: %1 the files written, %2 the lines
// that could not be drawn
inline constexpr char exportSummary[] = "\xd2\xd1\xb5\xbc\xb3\xf6 %1 \xb8\xf6\xcc\xf5\xc2\xeb\xa3\xac"
                                        "%2 \xd0\xd0\xce\xde\xb7\xa8\xc9\xfa\xb3\xc9\xcc\xf5\xc2\xeb";

// The check of scans (复选框1) and the status line (标签4).
// 扫描后自动下一条, the caption of 复选框1
inline constexpr char scanCheckBox[] = "\xc9\xa8\xc3\xe8\xba\xf3\xd7\xd4\xb6\xaf\xcf\xc2\xd2\xbb\xcc\xf5";
// 此桌面不向程序提供按键，无法核对扫描, 复选框1's tooltip where the keys of
// other programs cannot be seen
inline constexpr char scanCheckUnavailable[] =
    "\xb4\xcb\xd7\xc0\xc3\xe6\xb2\xbb\xcf\xf2\xb3\xcc\xd0\xf2\xcc\xe1\xb9\xa9\xb0\xb4\xbc\xfc\xa3\xac"
    "\xce\xde\xb7\xa8\xba\xcb\xb6\xd4\xc9\xa8\xc3\xe8";
// 全部扫完: the last line confirmed
inline constexpr char allScanned[] = "\xc8\xab\xb2\xbf\xc9\xa8\xcd\xea";
// 扫描内容不符：, followed by the scanned text
inline constexpr char scanDiffers[] = "\xc9\xa8\xc3\xe8\xc4\xda\xc8\xdd\xb2\xbb\xb7\xfb\xa3\xba";
// 第 and 行 around "k / n": 第 3 / 10 行
inline constexpr char lineOfBefore[] = "\xb5\xda ";
inline constexpr char lineOfAfter[] = " \xd0\xd0";
// √, after the line of a confirmed line
inline constexpr char confirmedMark[] = "\xa1\xcc";
// …, where a text is cut to fit
inline constexpr char ellipsis[] = "\xa1\xad";

// Program identity: Quobix7条码生成
inline constexpr char displayName[] = "Quobix7\xcc\xf5\xc2\xeb\xc9\xfa\xb3\xc9";

}  // namespace texts

// What start-up shows in the fatal error box, and what the batch window says
// of its hot keys.
namespace messages {

// 载入启动窗口失败
inline constexpr char mainWindowFailed[] = "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc";

// Title of the fatal error box: 错误
inline constexpr char errorTitle[] = "\xb4\xed\xce\xf3";

// 全局热键注册失败，空格键和删除键无法使用
inline constexpr char hotKeysRefused[] =
    "\xc8\xab\xbe\xd6\xc8\xc8\xbc\xfc\xd7\xa2\xb2\xe1\xca\xa7\xb0\xdc\xa3\xac\xbf\xd5\xb8\xf1\xbc\xfc"
    "\xba\xcd\xc9\xbe\xb3\xfd\xbc\xfc\xce\xde\xb7\xa8\xca\xb9\xd3\xc3";

}  // namespace messages
