// Barcodes leaving the windows, without a toolkit: the names proposed and
// given, the canvases' menus, copy, save and the export of a list, driven
// by a scripted front end that writes into a folder of the test's own.

#include "app/barcode_pictures.h"
#include "app/batch_window.h"
#include "app/canvas_menu.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/texts.h"
#include "scripted_front_end.h"
#include "symbology/symbol_table.h"
#include "tests/support/fatal_error_trap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace app_test;

namespace {

namespace fs = std::filesystem;

// The texts as they read, written out here apart from texts.h.
const Text copyText("\xb8\xb4\xd6\xc6\xcc\xf5\xc2\xeb");                            // 复制条码
const Text saveText("\xb1\xa3\xb4\xe6\xcc\xf5\xc2\xeb\xcd\xbc\xc6\xac\xa1\xad");    // 保存条码图片…
const Text exportText("\xb5\xbc\xb3\xf6\xc8\xab\xb2\xbf\xcc\xf5\xc2\xeb\xa1\xad");  // 导出全部条码…
// The failure message is this prefix with the chosen path appended directly, with no separator;
// the tests build the expected message the same way.
const Text saveFailed("\xb1\xa3\xb4\xe6\xca\xa7\xb0\xdc\xa3\xba");                  // 保存失败：
// Export asks this once, however many of the names it would write already exist in the folder.
const Text overwriteQuestion("\xce\xc4\xbc\xfe\xbc\xd0\xd6\xd0\xd2\xd1\xd3\xd0\xcd\xac\xc3\xfb\xce\xc4\xbc\xfe"
                             "\xa3\xac\xca\xc7\xb7\xf1\xb8\xb2\xb8\xc7\xa3\xbf");  // 文件夹中已有同名文件，是否覆盖？

// 已导出 N 个条码，M 行无法生成条码
Text summary(int written, int skipped)
{
    // Builds the expected export summary from fixed byte runs with both counts in decimal, so a
    // test compares exportSummary's output byte for byte.
    return "\xd2\xd1\xb5\xbc\xb3\xf6 " + std::to_string(written) + " \xb8\xf6\xcc\xf5\xc2\xeb\xa3\xac" +
           std::to_string(skipped) + " \xd0\xd0\xce\xde\xb7\xa8\xc9\xfa\xb3\xc9\xcc\xf5\xc2\xeb";
}

struct NameCase {
    const char* text;
    PictureFormat format;
    const char* name;
};

// The rules these rows pin: upper-case letters, digits, '-' and '_' stay, and every other byte
// becomes '_'. A two-byte character gives a single '_'. An empty text becomes "_". CON, NUL, COM1
// and LPT9 get a '_' appended, while longer or numbered variants such as CONSOLE, COM and COM10
// stay as they are.
const NameCase nameCases[] = {
    {"AB-12_X", PictureFormat::png, "AB-12_X.png"},
    {"AB-12_X", PictureFormat::svg, "AB-12_X.svg"},
    {"A B/C:D.E", PictureFormat::png, "A_B_C_D_E.png"},
    {"*?\"<>|\\", PictureFormat::svg, "_______.svg"},
    {"abc", PictureFormat::png, "___.png"},
    {"\xd6\xd0"
     "A",
     PictureFormat::png, "_A.png"},           // 中A: one '_' for a two-byte character
    {"", PictureFormat::png, "_.png"},        // not ".png", a hidden file
    {"CON", PictureFormat::png, "CON_.png"},  // Windows keeps these names for its devices
    {"NUL", PictureFormat::svg, "NUL_.svg"},
    {"COM1", PictureFormat::png, "COM1_.png"},
    {"LPT9", PictureFormat::png, "LPT9_.png"},
    {"CONSOLE", PictureFormat::png, "CONSOLE.png"},
    {"COM", PictureFormat::png, "COM.png"},
    {"COM10", PictureFormat::png, "COM10.png"},
};

TEST(ProposedFileName, KeepsLettersDigitsDashAndUnderscore)
{
    // The input text is streamed into the failure so the failing row can be identified.
    for (const NameCase& c : nameCases) EXPECT_EQ(proposedFileName(c.text, c.format), c.name) << c.text;
}

struct FormatCase {
    const char* path;
    PictureFormat filter;
    PictureFormat saved;
};

// An extension of .png or .svg decides the format in any letter case, and only the last one counts
// ("label.png.svg" is svg). Without one, the dialog's filter decides, so a bare "svg" with no dot
// saves as png under a png filter.
const FormatCase formatCases[] = {
    {"label.png", PictureFormat::svg, PictureFormat::png}, {"label.SVG", PictureFormat::png, PictureFormat::svg},
    {"label.Png", PictureFormat::svg, PictureFormat::png}, {"label", PictureFormat::svg, PictureFormat::svg},
    {"label.txt", PictureFormat::png, PictureFormat::png}, {"label.png.svg", PictureFormat::png, PictureFormat::svg},
    {"svg", PictureFormat::png, PictureFormat::png},
};

TEST(FormatOfChoice, TheExtensionThenTheFilter)
{
    for (const FormatCase& c : formatCases) EXPECT_EQ(formatOfChoice({c.path, c.filter}), c.saved) << c.path;
}

struct ExportNameCase {
    int line;
    int count;
    const char* name;
};

// The padding width is the number of digits in the count. For example, 7 of 40 gives two digits,
// "07"; 99 of 100 gives "099"; and 7 of 100000 gives "000007". A count below 10 gets no padding.
const ExportNameCase exportNameCases[] = {
    {1, 1, "1.png"},      {1, 9, "1.png"},       {9, 9, "9.png"},           {1, 10, "01.png"},
    {10, 10, "10.png"},   {7, 40, "07.png"},     {1, 1200, "0001.png"},     {1200, 1200, "1200.png"},
    {99, 100, "099.png"}, {100, 100, "100.png"}, {7, 100000, "000007.png"},
};

TEST(ExportFileName, ZeroPaddedToTheDigitsOfTheCount)
{
    for (const ExportNameCase& c : exportNameCases) {
        EXPECT_EQ(exportFileName(c.line, c.count), c.name) << c.line << " of " << c.count;
    }
}

// 37 written and 3 skipped are the same counts the export tests below expect.
TEST(ExportSummary, NamesBothCounts) { EXPECT_EQ(exportSummary(37, 3), summary(37, 3)); }

// The front end of the picture commands as a script: it records what it is
// asked, in order, answers the dialogs from its members, and keeps a clock
// of its own that moves `tick` at each reading.
class PictureScript {
public:
    // Every hook captures this, so the script must stay at one address for as long as the windows
    // hold its front end; copying is deleted for that reason.
    PictureScript()
    {
        // Read on every call, so a test can change ratio between commands.
        frontEnd.canvasRatio = [this] { return ratio; };
        frontEnd.copyToClipboard = [this](const ClipboardBarcode& barcode) {
            record("copy");
            clipboard = barcode;
        };
        // whileDialogOpen runs while the dialog would be modal, so a test can change state in the
        // middle of the command. An empty saveAnswer stands for a cancelled dialog.
        frontEnd.chooseSaveFile = [this](const Text& pngName, const Text& svgName) {
            record("save dialog " + pngName + " " + svgName);
            if (whileDialogOpen) whileDialogOpen();
            return saveAnswer;
        };
        frontEnd.chooseFolder = [this] {
            record("folder dialog");
            // An empty folderAnswer stands for a cancelled folder dialog.
            return folderAnswer;
        };
        frontEnd.askYesNo = [this](const Text& question) {
            record("question " + question);
            return answerYes;
        };
        frontEnd.showMessage = [this](const Text& text, int style) {
            // The style is recorded as a number; the tests expect 16 for a failed write and 0 for
            // the summary.
            record("message " + std::to_string(style) + " " + text);
        };
        frontEnd.showProgress = [this](int done, int total) {
            record("progress " + std::to_string(done) + "/" + std::to_string(total));
            if (whileProgress) whileProgress(done);
            // Returning false cancels. With cancelAt 20, done 19 continues and done 20 cancels; a
            // cancelAt of 0 never cancels.
            return cancelAt == 0 || done < cancelAt;
        };
        frontEnd.closeProgress = [this] { record("progress closed"); };
        frontEnd.now = [this] {
            // The clock advances before it is returned, so with a 100 ms tick the first reading is
            // already 100 ms. With the default tick of 0, every reading returns the same instant.
            clock += tick;
            return clock;
        };
    }
    PictureScript(const PictureScript&) = delete;
    PictureScript& operator=(const PictureScript&) = delete;

    // The calls of a kind: those that begin with `kind`.
    std::vector<std::string> callsOf(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            // rfind from position 0 is a starts-with test: it matches only when kind is a prefix
            // of the call.
            if (call.rfind(kind, 0) == 0) found.push_back(call);
        }
        return found;
    }

    // Assigned to both windows in SetUp, so every picture command of either window reaches this
    // script.
    PictureFrontEnd frontEnd;
    std::vector<std::string> calls;
    double ratio = 1;
    // Holds the last barcode copied; tests reset it so an earlier copy cannot satisfy a later
    // check.
    std::optional<ClipboardBarcode> clipboard;
    std::optional<SaveChoice> saveAnswer;
    std::optional<Text> folderAnswer;
    bool answerYes = true;
    int cancelAt = 0;  // the line at whose progress the user cancels; 0: never
    std::function<void()> whileDialogOpen;
    std::function<void(int done)> whileProgress;
    std::chrono::steady_clock::time_point clock{};
    // A tick of 0 freezes the clock, so half a second never passes and no progress dialog appears.
    std::chrono::milliseconds tick{0};

private:
    void record(const std::string& call) { calls.push_back(call); }
};

std::string contentOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // Read in binary so the bytes compare exactly with pngBytes and svgText.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iterator gives no order; only file names are kept, not full paths.
    std::sort(names.begin(), names.end());
    return names;
}

class PicturesTest : public FatalErrorTrap {
protected:
    void SetUp() override
    {
        // The trap is set up first and torn down last, so fatal errors raised during setup or
        // release are caught too.
        FatalErrorTrap::SetUp();
        initGlobals();
        // The encoder reads the symbol table, so it is loaded before any window draws and before
        // pictureOf is called.
        loadSymbolTable();
        main.pictures = script.frontEnd;
        batch.window = openBatchWindow();
        batch.pictures = script.frontEnd;
    }
    void TearDown() override
    {
        releaseGlobals();
        FatalErrorTrap::TearDown();
    }

    // The picture of `text` in set A at a module width and height, made
    // here from the encoder.
    static BarcodePicture pictureOf(const char* text, int moduleWidth, int height)
    {
        // The expected picture comes straight from the encoder with an explicit width and height,
        // independent of any window layout.
        return BarcodePicture{encodeModules(text, codeSetA), moduleWidth, height};
    }

    // The batch window closes, as its front end reports it.
    void closeBatchWindow() { batchWindowClosing(batch); }

    // Provides a folder that belongs to this test alone; the save and export tests write into it.
    Files files;
    PictureScript script;
    MainFrontEnd main;
    BatchFrontEnd batch;
};

// What each canvas shows is what the menus offer: copy and save only while
// a symbol is shown, export once a file is loaded.
TEST_F(PicturesTest, MainMenuOffersCopyAndSaveOnlyWhileASymbolIsShown)
{
    struct Row {
        const char* typed;
        bool enabled;
        const char* comment;
    };
    // "AB" encodes to 57 modules: start, two data symbols, check and stop, 11 * 4 + 13. The main
    // window refuses lower case, 27 characters and, further below, a Chinese character, and it
    // folds full-width letters.
    const Row rows[] = {
        {"", false, "blank canvas"},
        {"AB", true, "a symbol"},
        {"ab", false, "a refusal: lower case in set A"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0", false, "a refusal: 27 characters do not fit"},
        {"\xa3\xc1", true, "full-width A, drawn as A"},
    };
    for (const Row& row : rows) {
        mainTextChanged(row.typed, true, false);
        const std::vector<CanvasMenuItem> menu = mainCanvasMenu();
        // Exactly two items, copy then save, and both are enabled or disabled together.
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_EQ(menu[0].command, CanvasCommand::copyBarcode);
        EXPECT_EQ(Text(menu[0].text), copyText);
        EXPECT_EQ(menu[1].command, CanvasCommand::saveBarcode);
        EXPECT_EQ(Text(menu[1].text), saveText);
        EXPECT_EQ(menu[0].enabled, row.enabled) << row.comment;
        EXPECT_EQ(menu[1].enabled, row.enabled) << row.comment;
    }
}

TEST_F(PicturesTest, BatchMenuOffersExportOnceAFileIsLoaded)
{
    struct Row {
        std::optional<Text> shownLine;
        const char* confirmedFile;
        bool copyAndSave;
        bool exportAll;
        const char* comment;
    };
    // The state is set directly in the globals, not by stepping. An empty dialogFileName means no
    // file is loaded. A shownLine of nullopt is a blank canvas, while an empty Text still draws
    // the 35-module symbol of the empty text.
    const Row rows[] = {
        {std::nullopt, "", false, false, "a new window: blank, no file"},
        {std::nullopt, "lines.txt", false, true, "a file loaded, nothing shown yet"},
        {Text("AB"), "lines.txt", true, true, "a line shown"},
        {Text(""), "lines.txt", true, true, "an empty line: the symbol of the empty text"},
        {Text("abc"), "lines.txt", false, true, "a line refused"},
        {Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567"), "lines.txt", false, true, "34 characters: refused"},
    };
    for (const Row& row : rows) {
        globals().batchWindow.shownLine = row.shownLine;
        globals().batchWindow.dialogFileName = row.confirmedFile;
        const std::vector<CanvasMenuItem> menu = batchCanvasMenu();
        ASSERT_EQ(menu.size(), 4u);
        EXPECT_EQ(Text(menu[0].text), copyText);
        EXPECT_EQ(Text(menu[1].text), saveText);
        EXPECT_EQ(menu[2].command, CanvasCommand::exportAll);
        EXPECT_EQ(Text(menu[2].text), exportText);
        // 粘贴条码清单, last and always there: an empty clipboard says so.
        EXPECT_EQ(menu[3].command, CanvasCommand::pasteList);
        EXPECT_EQ(Text(menu[3].text), Text("\xd5\xb3\xcc\xf9\xcc\xf5\xc2\xeb\xc7\xe5\xb5\xa5"));
        // Paste stays enabled in every row, with or without a file or a symbol.
        EXPECT_TRUE(menu[3].enabled) << row.comment;
        EXPECT_EQ(menu[0].enabled, row.copyAndSave) << row.comment;
        EXPECT_EQ(menu[1].enabled, row.copyAndSave) << row.comment;
        EXPECT_EQ(menu[2].enabled, row.exportAll) << row.comment;
    }
}

// The picture of what a canvas shows: its module width and height in
// device pixels, from the window's layout at the canvas's ratio.
TEST_F(PicturesTest, CopyPutsThePictureAsShownAndTheFoldedText)
{
    struct Row {
        const char* typed;
        double ratio;
        int moduleWidth;
        int height;
        const char* comment;
    };
    // 26 characters make 321 modules, 11 * 28 + 13, and both quotients round down to 1.
    const Row rows[] = {
        {"\xa3\xc1\xa3\xc2", 1, 4, 80, "full-width AB: 57 modules, min(328 / 57, 364 / 77) = 4"},
        {"AB", 1.5, 7, 120, "150 %: min(492 / 57, 546 / 77) = 7, 80 * 1.5 high"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1, 80, "26 characters, one pixel a module"},
    };
    for (const Row& row : rows) {
        mainTextChanged(row.typed, true, false);
        script.ratio = row.ratio;
        // Cleared so the ASSERT below fails when the command copies nothing.
        script.clipboard.reset();
        mainCanvasCommand(main, CanvasCommand::copyBarcode);
        ASSERT_TRUE(script.clipboard) << row.comment;
        // The clipboard carries the half-width folded text, and the expected picture is drawn from
        // that folded text, not from the typed bytes.
        const Text folded = toHalfWidth(row.typed);
        const BarcodePicture expected = pictureOf(folded.c_str(), row.moduleWidth, row.height);
        EXPECT_EQ(script.clipboard->text, folded) << row.comment;
        EXPECT_EQ(script.clipboard->picture.modules, expected.modules) << row.comment;
        EXPECT_EQ(script.clipboard->picture.moduleWidth, row.moduleWidth) << row.comment;
        EXPECT_EQ(script.clipboard->picture.height, row.height) << row.comment;
        // Both renderings are checked against the renderers applied to the expected picture.
        EXPECT_EQ(script.clipboard->png, pngBytes(expected)) << row.comment;
        EXPECT_EQ(script.clipboard->svg, svgText(expected)) << row.comment;
    }
}

TEST_F(PicturesTest, NothingIsCopiedOrSavedWithoutASymbol)
{
    // None of these draws a symbol: empty, lower case, and a Chinese character.
    for (const char* typed : {"", "ab", "A\xd6\xd0"}) {
        mainTextChanged(typed, true, false);
        mainCanvasCommand(main, CanvasCommand::copyBarcode);
        mainCanvasCommand(main, CanvasCommand::saveBarcode);
    }
    globals().batchWindow.shownLine = Text("abc");
    batchCanvasCommand(batch, CanvasCommand::copyBarcode);
    batchCanvasCommand(batch, CanvasCommand::saveBarcode);
    // SetUp loads no file, so export is refused as well.
    batchCanvasCommand(batch, CanvasCommand::exportAll);  // no file loaded
    // The message is streamed only on failure, so front() is never read from an empty list.
    EXPECT_TRUE(script.calls.empty()) << script.calls.front();
}

TEST_F(PicturesTest, SaveWritesTheChosenFormat)
{
    globals().batchWindow.shownLine = Text("7");
    const BarcodePicture expected = pictureOf("7", 6, 112);  // 46 modules: min(408 / 46, 432 / 66) = 6
    const fs::path folder = files.folder();
    struct Row {
        const char* name;
        PictureFormat filter;
        std::string content;
    };
    // The third name has no extension, so the svg filter decides the format and the file keeps the
    // name exactly as chosen.
    const Row rows[] = {
        {"seven.png", PictureFormat::png, pngBytes(expected)},
        {"seven.svg", PictureFormat::svg, svgText(expected)},
        {"by-filter", PictureFormat::svg, svgText(expected)},
    };
    for (const Row& row : rows) {
        script.saveAnswer = SaveChoice{(folder / row.name).string(), row.filter};
        batchCanvasCommand(batch, CanvasCommand::saveBarcode);
        EXPECT_EQ(contentOf(folder / row.name), row.content) << row.name;
    }
    // Each of the three dialogs proposed the same two names for the shown line.
    EXPECT_EQ(script.callsOf("save dialog"), std::vector<std::string>(3, "save dialog 7.png 7.svg"));
    EXPECT_TRUE(script.callsOf("message").empty());
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"by-filter", "seven.png", "seven.svg"}));
}

TEST_F(PicturesTest, SaveThatFailsSaysSoAndLeavesNothing)
{
    globals().batchWindow.shownLine = Text("7");
    const fs::path folder = files.folder();
    // A directory at the chosen path makes the write fail.
    fs::create_directory(folder / "taken.png");
    const Text path = (folder / "taken.png").string();
    script.saveAnswer = SaveChoice{path, PictureFormat::png};
    batchCanvasCommand(batch, CanvasCommand::saveBarcode);
    EXPECT_EQ(script.callsOf("message"), std::vector<std::string>{"message 16 " + saveFailed + path});
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"taken.png"});
    // The failed write leaves no partial file inside the directory.
    EXPECT_TRUE(fs::is_empty(folder / "taken.png"));
}

TEST_F(PicturesTest, SaveTakesTheSymbolShownWhenAsked)
{
    // A step while the dialog is open draws another line; the file holds
    // the one the user asked to save.
    globals().batchWindow.shownLine = Text("7");
    // The hook changes the shown line while the dialog is open; the saved file must still hold
    // "7", so the picture is fixed when the command starts.
    script.whileDialogOpen = [] { globals().batchWindow.shownLine = Text("8"); };
    const fs::path folder = files.folder();
    script.saveAnswer = SaveChoice{(folder / "a.png").string(), PictureFormat::png};
    batchCanvasCommand(batch, CanvasCommand::saveBarcode);
    EXPECT_EQ(contentOf(folder / "a.png"), pngBytes(pictureOf("7", 6, 112)));

    // Cancelled, or the window gone meanwhile: nothing is written.
    script.saveAnswer.reset();
    batchCanvasCommand(batch, CanvasCommand::saveBarcode);
    script.saveAnswer = SaveChoice{(folder / "b.png").string(), PictureFormat::png};
    // Closing the window from inside the dialog must stop the save even though a path was chosen.
    script.whileDialogOpen = [this] { closeBatchWindow(); };
    batchCanvasCommand(batch, CanvasCommand::saveBarcode);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"a.png"});
}

// A file of 40 lines, three of which the batch window refuses: a lower-case
// line, a Chinese one and one of 34 characters.
class ExportTest : public PicturesTest {
protected:
    void SetUp() override
    {
        PicturesTest::SetUp();
        TextList withRefusals;
        for (int number = 1; number <= 40; ++number) {
            withRefusals.append(number == 5    ? "line-05"
                                : number == 17 ? "LINE-\xd6\xd0"
                                : number == 33 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567"
                                               : "LINE-" + twoDigits(number));
        }
        globals().batchLines = withRefusals;
        // A non-empty dialog file name is what enables export.
        globals().batchWindow.dialogFileName = "lines.txt";
        // The folder dialog answers with this folder, so it must exist first.
        fs::create_directories(folder);
        script.folderAnswer = folder.string();
    }

    static std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

    // The names of the lines drawn, from..to.
    static std::vector<std::string> drawnNames(int from, int to)
    {
        std::vector<std::string> names;
        for (int number = from; number <= to; ++number) {
            // Refused lines produce no file. Names have two digits because the count, 40, has two.
            if (number != 5 && number != 17 && number != 33) names.push_back(twoDigits(number) + ".png");
        }
        return names;
    }

    void exportAll() { batchCanvasCommand(batch, CanvasCommand::exportAll); }

    // Built from files during construction, before SetUp runs; it is a subfolder so each test
    // starts with an empty output folder.
    const fs::path folder = fs::path(files.folder()) / "out";
};

TEST_F(ExportTest, WritesEveryLineDrawnAndCountsTheRest)
{
    // Navigation and key state are set to odd values that the checks below expect to survive the
    // export.
    globals().nextLineNumber = 12;
    globals().currentLine = "LINE-11";
    globals().nextKeyId = 7;
    globals().previousKeyId = 8;
    exportAll();
    EXPECT_EQ(namesIn(folder), drawnNames(1, 40));
    // "LINE-01": 7 data symbols, 112 modules; min(408 / 112, 432 / 132) = 3.
    EXPECT_EQ(contentOf(folder / "01.png"), pngBytes(pictureOf("LINE-01", 3, 112)));
    EXPECT_EQ(contentOf(folder / "40.png"), pngBytes(pictureOf("LINE-40", 3, 112)));
    // Exactly two calls: no question because the folder is empty, and no progress because the
    // clock never moves. 37 is 40 lines minus 3 refused.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"folder dialog", "message 0 " + summary(37, 3)}));
    // The export reads the lines and nothing else: the navigation and the
    // keys stay (the window's front end here cannot even claim a key).
    EXPECT_EQ(globals().nextLineNumber, 12);
    EXPECT_EQ(globals().currentLine, "LINE-11");
    EXPECT_EQ(globals().nextKeyId, 7);
    EXPECT_EQ(globals().previousKeyId, 8);
}

TEST_F(ExportTest, DrawsAtTheCanvasRatio)
{
    script.ratio = 2;
    exportAll();
    // At 200 %: min(816 / 112, 864 / 132) = 6, 224 high.
    EXPECT_EQ(contentOf(folder / "02.png"), pngBytes(pictureOf("LINE-02", 6, 224)));
}

TEST_F(ExportTest, AsksOnceWhenANameIsTakenAndNoWritesNothing)
{
    std::ofstream(folder / "12.png") << "older";
    std::ofstream(folder / "20.png") << "older";
    script.answerYes = false;
    exportAll();
    // Two taken names raise one question; answering no writes nothing and leaves the old content
    // alone.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"folder dialog", "question " + overwriteQuestion}));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"12.png", "20.png"}));
    EXPECT_EQ(contentOf(folder / "12.png"), "older");

    script.calls.clear();
    script.answerYes = true;
    exportAll();
    // Answering yes writes all 37 files and overwrites both old ones.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"folder dialog", "question " + overwriteQuestion,
                                                      "message 0 " + summary(37, 3)}));
    EXPECT_EQ(namesIn(folder), drawnNames(1, 40));
    EXPECT_EQ(contentOf(folder / "12.png"), pngBytes(pictureOf("LINE-12", 3, 112)));
}

TEST_F(ExportTest, ANameOnlyARefusedLineWouldTakeAsksNothing)
{
    std::ofstream(folder / "05.png") << "kept";
    // 05.png belongs to a refused line, so no written name collides with it.
    exportAll();
    EXPECT_TRUE(script.callsOf("question").empty());
    EXPECT_EQ(contentOf(folder / "05.png"), "kept");
}

TEST_F(ExportTest, ProgressShowsOnlyAfterHalfASecond)
{
    // Each reading of the clock moves it 100 ms: the start reads 100 ms, and
    // the fifth file written, line 6 (line 5 is refused), 600 ms.
    script.tick = std::chrono::milliseconds(100);
    exportAll();
    const std::vector<std::string> progress = script.callsOf("progress");
    ASSERT_FALSE(progress.empty());
    // Progress reports the line number out of the line count, 6/40, not the number of files
    // written.
    EXPECT_EQ(progress.front(), "progress 6/40");
    // The last progress report before closing is the final line's, and it is followed by the
    // close.
    EXPECT_EQ(progress[progress.size() - 2], "progress 40/40");
    EXPECT_EQ(progress.back(), "progress closed");
    EXPECT_EQ(script.calls.back(), "message 0 " + summary(37, 3)) << "the summary once the dialog has closed";
}

TEST_F(ExportTest, CancelLeavesAPrefix)
{
    // With a 600 ms tick, the first reading after the start is already past half a second.
    script.tick = std::chrono::milliseconds(600);  // the dialog from the first file on
    script.cancelAt = 20;
    exportAll();
    EXPECT_EQ(namesIn(folder), drawnNames(1, 20));
    EXPECT_EQ(script.callsOf("progress").back(), "progress closed");
    // Lines 1 to 20 passed: 18 written, 5 and 17 skipped.
    EXPECT_EQ(script.calls.back(), "message 0 " + summary(18, 2));
}

TEST_F(ExportTest, AWriteThatFailsStopsThere)
{
    fs::create_directory(folder / "07.png");
    exportAll();
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"01.png", "02.png", "03.png", "04.png", "06.png", "07.png"}));
    EXPECT_TRUE(fs::is_empty(folder / "07.png"));
    const Text failed = saveFailed + (folder / "07.png").string();
    EXPECT_EQ(script.calls,
              (std::vector<std::string>{"folder dialog", "question " + overwriteQuestion, "message 16 " + failed}));
}

TEST_F(ExportTest, StopsWhenTheWindowGoes)
{
    script.tick = std::chrono::milliseconds(600);
    script.whileProgress = [this](int done) {
        if (done == 3) closeBatchWindow();
    };
    exportAll();
    EXPECT_EQ(namesIn(folder), drawnNames(1, 3));
    EXPECT_EQ(script.calls.back(), "progress closed") << "no summary for a window that has closed";
}

TEST_F(ExportTest, TheListIsTakenWhenTheExportStarts)
{
    // A step, or another file, while the progress dialog is open changes
    // neither what is exported nor what the summary counts.
    script.tick = std::chrono::milliseconds(600);
    script.whileProgress = [](int done) {
        if (done != 2) return;
        TextList other;
        other.append("OTHER");
        globals().batchLines = other;
    };
    exportAll();
    EXPECT_EQ(namesIn(folder), drawnNames(1, 40));
    EXPECT_EQ(contentOf(folder / "40.png"), pngBytes(pictureOf("LINE-40", 3, 112)));
    EXPECT_EQ(script.calls.back(), "message 0 " + summary(37, 3));
}

TEST_F(ExportTest, CancellingTheFolderDialogDoesNothing)
{
    script.folderAnswer.reset();
    exportAll();
    // A cancelled folder dialog leads to no message and no files.
    EXPECT_EQ(script.calls, std::vector<std::string>{"folder dialog"});
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST_F(ExportTest, AnEmptyFileExportsNothing)
{
    globals().batchLines = TextList();
    exportAll();
    // An empty list still reports a summary, with both counts 0.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"folder dialog", "message 0 " + summary(0, 0)}));
    EXPECT_TRUE(namesIn(folder).empty());
}

}  // namespace
