#pragma once

// Barcodes leaving the windows, without a toolkit: what is copied, what a
// saved file is named and holds, and the export of a whole list of lines,
// one picture a line. A front end carries out what these routines ask
// through a PictureFrontEnd: the clipboard, the dialogs, the boxes and the
// progress window.
//
// Every picture is the symbol exactly as the window's canvas shows it
// (render/quiet_zone.h, symbolAsShown): the same modules at the same module
// width in device pixels, bars of the canvas's full height, with a quiet
// zone of 10 light modules on each side, black on white (render/picture.h).

#include "base/text.h"
#include "render/picture.h"
#include "render/quiet_zone.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

enum class PictureFormat { png, svg };

// What the clipboard gets of a symbol: the picture as PNG and as SVG, and
// the text drawn (folded to half-width) as plain text. `picture` is the
// same picture, for a clipboard that takes pixels of its own (dibBytes).
struct ClipboardBarcode {
    BarcodePicture picture;
    std::string png;
    std::string svg;
    Text text;
};

// The save dialog's answer: the path, and the filter chosen in it.
struct SaveChoice {
    Text path;
    PictureFormat filter = PictureFormat::png;
};

struct PictureFrontEnd {
    // Device pixels per pixel of the window's canvas now. Optional: 1.
    std::function<double()> canvasRatio;
    // Puts the three forms on the clipboard, replacing what it held.
    std::function<void(const ClipboardBarcode& barcode)> copyToClipboard;
    // The save dialog, titled texts::saveTitle, with the filters
    // texts::pngFilter and texts::svgFilter, PNG first and selected; the
    // name proposed is pngName, and svgName while the SVG filter is
    // selected. The dialog asks before it lets an existing file be chosen,
    // and gives a name typed without an extension that of the filter.
    // Nothing when the user cancels.
    std::function<std::optional<SaveChoice>(const Text& pngName, const Text& svgName)> chooseSaveFile;
    // The folder dialog: the chosen folder, or nothing when cancelled.
    std::function<std::optional<Text>()> chooseFolder;
    // A question box titled texts::messageTitle with the buttons Yes and No;
    // true for Yes.
    std::function<bool(const Text& question)> askYesNo;
    // A box titled texts::messageTitle with one OK button, in one of the
    // styles of batch_window.h; returns when OK has been pressed.
    std::function<void(const Text& text, int style)> showMessage;
    // The progress dialog: texts::exporting, a cancel button texts::cancel,
    // `done` of `total` lines. Shown at the first call, brought up to date at
    // each; meanwhile the window's events go on (it repaints, its keys
    // work). False once the user has cancelled.
    std::function<bool(int done, int total)> showProgress;
    // Closes the progress dialog; called only after showProgress.
    std::function<void()> closeProgress;
    // Optional: whether the window that asked is still open. A routine that
    // finds it closed stops: it closes the progress dialog it showed and
    // asks nothing more. (The window is destroyed only once the routine has
    // returned.)
    std::function<bool()> windowOpen;
    // Optional, for tests: the time now; the steady clock when empty.
    std::function<std::chrono::steady_clock::time_point()> now;
};

// The export shows its progress dialog only once it has run this long:
// shorter ones finish before a dialog would be read.
inline constexpr std::chrono::milliseconds progressDelay{500};

// The picture of what a canvas shows, or nothing when it shows no symbol
// (a refusal).
std::optional<BarcodePicture> pictureOf(const ShownSymbol& shown);

// The file name a save proposes: the drawn text with every character
// outside A-Z, 0-9, '-' and '_' replaced by '_' (a two-byte character by
// one), then the format's extension. An empty text is named "_", and a name
// that Windows keeps for a device (CON, NUL, COM1...) gets a '_' appended,
// so the proposal is always a file a user can see and write.
Text proposedFileName(const Text& drawnText, PictureFormat format);

// The format a chosen path is saved in: that of its extension when it is
// .png or .svg (in any case), else that of the chosen filter.
PictureFormat formatOfChoice(const SaveChoice& choice);

// The name of line `lineNumber` of an export of `lineCount` lines: the
// number zero-padded to the digits of the count, and ".png" (0001.png ...
// 1200.png).
Text exportFileName(int lineNumber, int lineCount);

// 已导出 %1 个条码，%2 行无法生成条码 with the two numbers.
Text exportSummary(int written, int skipped);

// 复制条码: the symbol shown on the clipboard. Nothing when it shows none.
void copyBarcode(const PictureFrontEnd& frontEnd, const ShownSymbol& shown);

// 保存条码图片…: the save dialog, then the file written in the format
// chosen, through a temporary file and a rename; a write that fails says
// 保存失败： and the path in an error box, and leaves nothing under the
// name. Nothing when the canvas shows no symbol.
void saveBarcode(const PictureFrontEnd& frontEnd, const ShownSymbol& shown);

// 导出全部条码…: every line the canvas at `place` would draw in code set A,
// saved as a PNG in a chosen folder under exportFileName; lines it would
// refuse are skipped and counted. When a name is taken in the folder, one
// question first, and No writes nothing. The progress dialog once
// progressDelay has passed; a cancel stops after the current file. A write
// that fails stops with the 保存失败： box naming that file; otherwise the
// summary box ends it. Reads `lines` only: the navigation of the window is
// not touched.
void exportLines(const PictureFrontEnd& frontEnd, const TextList& lines, const CanvasPlace& place);
