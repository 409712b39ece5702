// Stepping through the lines of a file in the batch window: every row of the
// navigation table and the edge cases around it, each scenario a list of
// events with what the window must show after each one.

#include "batch_window_support.h"

#include "render/messages.h"
#include "symbology/symbol_table.h"
#include "ui/startup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace batch_test;

namespace {

// Each value is one kind of event a scenario row performs; scenario() switches on it, and every
// kind except scribble is followed by the row's checks.
enum class Act {
    choose,     // the dialog confirms the named file
    cancel,     // the dialog is cancelled
    rewrite,    // the named file gets new content on disk (no event)
    start,      // 按钮3 clicked (nothing happens while it is disabled)
    space,      // a press of the Space hot key
    backspace,  // a press of the Backspace hot key
    otherKey,   // a feedback event whose id is neither hot key's
    // A scribble row leaves its expectation unread, because scenario() continues before checking,
    // so the next row's canvas check shows whether that event drew the line again.
    scribble,   // something written on the canvas, to see whether the next event redraws
};

// What the canvas must hold after a row: any skips the canvas check, blank compares with the empty
// canvas, bars with the set A symbol of text, refused with the canvas that shows text as a
// message.
struct Look {
    enum Kind { any, blank, bars, refused } kind = any;
    std::string text;  // bars: the symbol's text; refused: the message
};
// Builders that keep the table rows short; a refused Look copies the message from its C string.
Look blank() { return {Look::blank, {}}; }
Look bars(std::string text) { return {Look::bars, std::move(text)}; }
Look refused(const char* message) { return {Look::refused, message}; }
Look any() { return {}; }

// Names for the startEnabled column, so a row reads as on or off for 按钮3.
constexpr bool on = true;
constexpr bool off = false;

// Recorded message boxes, by their text as shown.
const Message none{};
// A Message pairs the box text with an integer, and a recorded box matches only when both are
// equal.
const Message noMore{QStringLiteral("没有了"), 16};
const Message atTheEnd{QStringLiteral("到头了"), 0};
const Message chooseFirst{QStringLiteral("请先选择文件"), 0};

// file and bytes default to empty, so the constant steps below need only their Act.
struct Step {
    Act act;
    std::string file = {};   // choose, rewrite: a file of the scenario
    std::string bytes = {};  // rewrite: its new content
};

// Fields are in the order each table row lists them: canvas, label1, startEnabled, message,
// nextLineNumber, currentLine. In the table a load sets nextLineNumber to 1, and showing line n
// leaves it at n + 1, so with AB on screen it reads 2.
struct Expect {
    Look canvas;
    std::string label1;  // GBK, as the result label must read
    bool startEnabled = false;
    Message message;
    int nextLineNumber = 0;
    std::string currentLine;  // GBK
};

// One event and the whole state the window must be in right after it.
struct Row {
    Step step;
    Expect expect;
};

// The files are written before the window opens, under the scenario's own names, and the rows run
// in order on one window.
struct Scenario {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name (UTF-8) -> bytes
    std::vector<Row> rows;
};

// choose confirms a named file in the dialog; rewrite changes a file on disk between events,
// without telling the window.
Step choose(std::string file) { return {Act::choose, std::move(file)}; }
Step rewrite(std::string file, std::string bytes) { return {Act::rewrite, std::move(file), std::move(bytes)}; }
const Step cancel{Act::cancel};
const Step start{Act::start};
const Step space{Act::space};
const Step backspace{Act::backspace};
const Step otherKey{Act::otherKey};
const Step scribble{Act::scribble};
// Used only on scribble rows, which scenario() leaves before differences() runs, so none of these
// fields is ever compared.
const Expect unchecked{any(), {}, false, none, -1, {}};

// 26 letters and 7 digits make 33 characters: the table shows a 33-character line drawn and the
// same line with a 34th character refused as too wide.
const std::string thirtyThree = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456";  // the most the canvas holds in set A

// Built once on the first call, as a function-local static. scenario_data() numbers the data rows
// by position in this vector, and scenario() looks the row up by the same index, so moving an
// entry only changes the row order.
const std::vector<Scenario>& scenarios()
{
    // clang-format off
    static const std::vector<Scenario> table = {
        {"two lines: walk to both ends and back",
         {{"a.txt", "AB\r\nCD\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},  // loading draws nothing
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {space, {bars("CD"), "CD", off, none, 3, "CD"}},
             {space, {bars("CD"), "CD", off, noMore, 3, "CD"}},
             {backspace, {bars("AB"), "AB", off, none, 2, "AB"}},
             {backspace, {bars("AB"), "AB", off, noMore, 2, "AB"}},
             {scribble, unchecked},
             {otherKey, {bars("AB"), "AB", off, none, 2, "AB"}},  // redraws, steps nowhere
         }},
        {"start, then Backspace at once",
         {{"a.txt", "AB\r\nCD"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {backspace, {bars("AB"), "AB", off, noMore, 2, "AB"}},
         }},
        {"Space before start shows line 1, start then line 2",
         {{"a.txt", "AB\r\nCD\r\nEF\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {space, {bars("AB"), "AB", on, none, 2, "AB"}},
             {start, {bars("CD"), "CD", off, none, 3, "CD"}},
             {backspace, {bars("AB"), "AB", off, none, 2, "AB"}},
         }},
        {"the start button works once per path load",
         {{"a.txt", "AB\r\nCD\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},  // disabled: nothing
             {space, {bars("CD"), "CD", off, none, 3, "CD"}},
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
         }},
        {"an empty file: start says it is at the end and disables itself",
         {{"empty.txt", ""}},
         {
             {choose("empty.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars(""), "", off, atTheEnd, 1, ""}},  // redraws the empty currentLine
             {start, {bars(""), "", off, none, 1, ""}},
             {space, {bars(""), "", off, noMore, 1, ""}},
             {backspace, {bars(""), "", off, noMore, 1, ""}},
         }},
        {"an empty file after a file: the old line is gone, the empty line redrawn",
         {{"a.txt", "AB\r\n"}, {"empty.txt", ""}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {choose("empty.txt"), {blank(), "", on, none, 1, ""}},
             {scribble, unchecked},
             {start, {bars(""), "", off, atTheEnd, 1, ""}},
             {space, {bars(""), "", off, noMore, 1, ""}},
             {backspace, {bars(""), "", off, noMore, 1, ""}},
         }},
        {"a missing file and a folder read as empty",
         {{"a.txt", "AB\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {space, {bars("AB"), "AB", on, none, 2, "AB"}},
             {choose("missing.txt"), {blank(), "", on, none, 1, ""}},
             {space, {bars(""), "", on, noMore, 1, ""}},
             {choose("."), {blank(), "", on, none, 1, ""}},
             {start, {bars(""), "", off, atTheEnd, 1, ""}},
         }},
        {"lines ending in a lone LF are cut there",
         {{"a.txt", "AB\nCD\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {space, {bars("CD"), "CD", off, none, 3, "CD"}},
             {space, {bars("CD"), "CD", off, noMore, 3, "CD"}},
         }},
        {"a lower-case line is refused but shown, stepping goes on",
         {{"a.txt", "abc\r\nAB\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {refused(messages::outsideSetA), "abc", off, none, 2, "abc"}},
             {space, {bars("AB"), "AB", off, none, 3, "AB"}},
             {backspace, {refused(messages::outsideSetA), "abc", off, none, 2, "abc"}},
         }},
        {"an empty middle line draws the empty symbol and empties the label",
         {{"a.txt", "AB\r\n\r\nCD\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {space, {bars(""), "", off, none, 3, ""}},
             {space, {bars("CD"), "CD", off, none, 4, "CD"}},
             {backspace, {bars(""), "", off, none, 3, ""}},
             {backspace, {bars("AB"), "AB", off, none, 2, "AB"}},
         }},
        {"UTF-8 with a byte order mark: the mark is dropped",
         {{"bom.txt", "\xEF\xBB\xBF" "AB\r\nCD\r\n"}},
         {
             {choose("bom.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {space, {bars("CD"), "CD", off, none, 3, "CD"}},
         }},
        {"Chinese, control characters and the canvas width",
         {{"a.txt", "\xCC\xF5\xC2\xEB\r\nA\tB\r\n" + thirtyThree + "\r\n" + thirtyThree + "7\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {refused(messages::noChinese), "\xCC\xF5\xC2\xEB", off, none, 2, "\xCC\xF5\xC2\xEB"}},
             {space, {refused(messages::outsideSetA), "A\tB", off, none, 3, "A\tB"}},
             {space, {bars(thirtyThree), thirtyThree, off, none, 4, thirtyThree}},
             {space, {refused(messages::canvasTooNarrow), thirtyThree + "7", off, none, 5, thirtyThree + "7"}},
         }},
        {"full-width letters are folded for the canvas and the label",
         {{"a.txt", "\xA3\xC1\xA3\xC2\xA1\xA1\xA3\xB1\r\n"}},  // ＡＢ　１
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB 1"), "AB 1", off, none, 2, "AB 1"}},
         }},
        {"a cancelled first dialog: nothing confirmed",
         {},
         {
             {cancel, {blank(), "", on, none, 1, ""}},
             {start, {blank(), "", off, chooseFirst, 1, ""}},  // disables itself, draws nothing
             {space, {bars(""), "", off, chooseFirst, 1, ""}},
             {backspace, {bars(""), "", off, chooseFirst, 1, ""}},
         }},
        {"a cancelled dialog after a file reads the same path again",
         {{"a.txt", "AB\r\nCD\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {space, {bars("CD"), "CD", off, none, 3, "CD"}},
             {rewrite("a.txt", "XY\r\nZW\r\n"), {bars("CD"), "CD", off, none, 3, "CD"}},
             {cancel, {blank(), "", on, none, 1, ""}},
             {start, {bars("XY"), "XY", off, none, 2, "XY"}},
             {space, {bars("ZW"), "ZW", off, none, 3, "ZW"}},
         }},
        {"a second file clears the first file's line",
         {{"a.txt", "AB\r\nCD\r\n"}, {"b.txt", "EF\r\nGH\r\n"}},
         {
             {choose("a.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {space, {bars("CD"), "CD", off, none, 3, "CD"}},
             {choose("b.txt"), {blank(), "", on, none, 1, ""}},
             {space, {bars("EF"), "EF", on, none, 2, "EF"}},
             {space, {bars("GH"), "GH", on, none, 3, "GH"}},
             {space, {bars("GH"), "GH", on, noMore, 3, "GH"}},
             {backspace, {bars("EF"), "EF", on, none, 2, "EF"}},
         }},
        {"a file with a Chinese name",
         {{"条码清单.txt", "AB\r\nCD\r\n"}},
         {
             {choose("条码清单.txt"), {blank(), "", on, none, 1, ""}},
             {start, {bars("AB"), "AB", off, none, 2, "AB"}},
             {space, {bars("CD"), "CD", off, none, 3, "CD"}},
         }},
    };
    // clang-format on
    return table;
}

// The expectations hold GBK bytes, so they are turned into QString before being compared with a
// label or put into a failure text.
QString show(const std::string& gbk) { return fromGbk(gbk); }

// Everything that differs from what the row expects, one line each.
QStringList differences(const BatchWindow& window, const FakeDesktop& desktop, const Expect& expect,
                        size_t messagesBefore)
{
    // Gathers every mismatch instead of stopping at the first, so one failing step reports all
    // that is wrong with it.
    QStringList problems;
    // The image is taken once, so every canvas check below looks at the same picture.
    const QImage canvas = window.canvas1()->image();
    switch (expect.canvas.kind) {
    case Look::any: break;
    case Look::blank:
        if (!sameImage(canvas, blankCanvas())) problems << QStringLiteral("canvas is not blank");
        break;
    case Look::bars:
        // A symbol must match the reference drawing pixel for pixel, and a symbol with text must
        // also decode back to that text.
        if (!sameImage(canvas, barsCanvas(expect.canvas.text)))
            problems << QStringLiteral("canvas is not the set A symbol of \"%1\"").arg(show(expect.canvas.text));
        // The empty symbol carries no text to decode, so it is checked by where its bars begin and
        // end.
        if (!expect.canvas.text.empty()) {
            const std::optional<std::string> decoded = decodeBarcode(canvas);
            if (decoded != expect.canvas.text)
                problems << QStringLiteral("canvas decodes to \"%1\"")
                                .arg(decoded ? QString::fromStdString(*decoded) : QStringLiteral("<nothing>"));
        } else {
            // The empty symbol: 35 modules of 7 px from x = 77, ending in a bar at x = 321.
            const QColor background = window.canvas1()->backgroundColor();
            // 35 modules of 7 px are 245 px: from x = 77 they end before x = 322, so 321 is the
            // last black column and 322 must show the background again. One row, y = 50, is
            // sampled.
            if (canvas.pixelColor(76, 50) != background || canvas.pixelColor(77, 50) != QColor(Qt::black) ||
                canvas.pixelColor(321, 50) != QColor(Qt::black) || canvas.pixelColor(322, 50) != background)
                problems << QStringLiteral("the empty symbol does not span x = 77 to 321");
        }
        break;
    case Look::refused:
        // The second test keeps a blank canvas from passing even if refusalCanvas ever draws
        // nothing for this message.
        if (!sameImage(canvas, refusalCanvas(expect.canvas.text.c_str())) || sameImage(canvas, blankCanvas()))
            problems << QStringLiteral("canvas does not show only \"%1\"").arg(show(expect.canvas.text));
        break;
    }
    // 标签1 must read the GBK line after decoding, so an empty expectation needs an empty label.
    if (window.label1()->text() != show(expect.label1))
        problems
            << QStringLiteral("标签1 reads \"%1\", expected \"%2\"").arg(window.label1()->text(), show(expect.label1));
    // startEnabled checks that 按钮3 disables itself once used, and is enabled again by each load.
    if (window.button3()->isEnabled() != expect.startEnabled)
        problems << QStringLiteral("按钮3 enabled is %1").arg(window.button3()->isEnabled());

    // Only the boxes shown since this row's event began count; boxes from earlier rows sit before
    // messagesBefore.
    std::vector<Message> shown(desktop.messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore),
                               desktop.messages.end());
    std::vector<Message> expected;
    // A row expects at most one box: none means no box at all, and a second box of the same text
    // still fails.
    if (expect.message != none) expected.push_back(expect.message);
    if (shown != expected) {
        QStringList texts;
        for (const Message& message : shown) texts << describe(message);
        problems << QStringLiteral("messages shown: [%1], expected [%2]")
                        .arg(texts.join(QStringLiteral(", ")), expected.empty() ? QString() : describe(expected[0]));
    }
    // nextLineNumber and currentLine are read from the program state, which outlives the window,
    // not from the widgets.
    if (globals().nextLineNumber != expect.nextLineNumber)
        problems << QStringLiteral("nextLineNumber %1, expected %2")
                        .arg(globals().nextLineNumber)
                        .arg(expect.nextLineNumber);
    // currentLine is compared as GBK bytes with no decoding.
    if (globals().currentLine != expect.currentLine)
        problems << QStringLiteral("currentLine \"%1\", expected \"%2\"")
                        .arg(show(globals().currentLine), show(expect.currentLine));
    return problems;
}

}  // namespace

// Runs each entry of scenarios() as its own data row, named after the scenario.
class BatchNavigationTest : public QObject {
    Q_OBJECT

private slots:
    // Each data row starts from fresh program state, so no scenario inherits line numbers, hot key
    // ids or lines.
    void init() { startProgramState(); }

    void scenario_data()
    {
        // The index is the only column; the scenario itself is fetched in scenario().
        QTest::addColumn<int>("index");
        const std::vector<Scenario>& table = scenarios();
        for (size_t i = 0; i < table.size(); ++i) QTest::newRow(table[i].name) << static_cast<int>(i);
    }

    void scenario()
    {
        QFETCH(int, index);
        // The index comes from scenario_data(), so it is always within the table.
        const Scenario& scenario = scenarios()[static_cast<size_t>(index)];
        FakeDesktop desktop;
        Files files;
        // files.write returns the file's path, and an empty path fails the scenario before any
        // window opens.
        for (const auto& [name, bytes] : scenario.files)
            QVERIFY(!files.write(QString::fromStdString(name), bytes).isEmpty());

        // The window lives on the stack, so it is destroyed when the data row ends.
        BatchWindow window;
        window.show();
        // Starts empty: before any confirmed choice the dialog must open on no name.
        QString confirmed;  // the dialog's file name as the window should hold it
        for (size_t i = 0; i < scenario.rows.size(); ++i) {
            const Row& row = scenario.rows[i];
            // Both counts are taken before the event, so the checks below see only what this one
            // event caused.
            const size_t messagesBefore = desktop.messages.size();
            const int openingsBefore = static_cast<int>(desktop.initialFiles.size());
            switch (row.step.act) {
            case Act::choose:
                // The answer is queued before the click, for the dialog that the click opens.
                desktop.answers.push_back(files.path(QString::fromStdString(row.step.file)));
                window.button1()->click();
                break;
            case Act::cancel:
                desktop.answers.push_back(std::nullopt);
                window.button1()->click();
                break;
            case Act::rewrite:
                QVERIFY(!files.write(QString::fromStdString(row.step.file), row.step.bytes).isEmpty());
                break;
            case Act::start: window.button3()->click(); break;
            // The press is emitted on label2 with the id the last claim stored, as the desktop
            // would deliver it.
            case Act::space: emit window.label2()->feedback(globals().nextKeyId, 0); break;
            case Act::backspace: emit window.label2()->feedback(globals().previousKeyId, 0); break;
            case Act::otherKey:
                // When neither id is negative, their sum plus 1000 differs from each, so the
                // window gets a feedback event that names no hot key of its own.
                emit window.label2()->feedback(globals().nextKeyId + globals().previousKeyId + 1000, 0);
                break;
            // continue skips the checks and the step number of this row, so only the next event's
            // checks show whether the scribble was drawn over.
            case Act::scribble: window.canvas1()->writeLine(Text("SCRIBBLE")); continue;
            }

            // Steps are numbered from 1 in failure texts, in the order of the table.
            const QByteArray where = QStringLiteral("step %1").arg(i + 1).toUtf8();
            // Each choose or cancel must open exactly one dialog, on the name confirmed so far.
            if (row.step.act == Act::choose || row.step.act == Act::cancel) {
                // The dialog opens on the last confirmed name; a cancel keeps it.
                QCOMPARE(desktop.initialFiles.size(), openingsBefore + 1);
                QVERIFY2(desktop.initialFiles.last() == confirmed, where.constData());
                // Only a choose changes the confirmed name; after a cancel the window and 编辑框1
                // must still hold the earlier one.
                if (row.step.act == Act::choose) confirmed = files.path(QString::fromStdString(row.step.file));
                QVERIFY2(window.dialogFileName() == confirmed, where.constData());
                QVERIFY2(window.edit1()->text() == confirmed, where.constData());
            }
            const QStringList problems = differences(window, desktop, row.expect, messagesBefore);
            // All mismatches of the step are joined into one failure message, led by the step
            // number.
            QVERIFY2(problems.isEmpty(), (where + ": " + problems.join(QStringLiteral("; ")).toUtf8()).constData());
        }
    }
};

int main(int argc, char* argv[])
{
    // The widgets need a QApplication that exists before any test object does.
    QApplication application(argc, argv);
    // Called before qExec, so every test runs in an application prepared the way the program
    // prepares it.
    prepareApplication(application);
    BatchNavigationTest test;
    // The command line goes to QTest, so a single function or scenario row can be picked to run.
    return QTest::qExec(&test, argc, argv);
}

#include "batch_window_navigation_test.moc"
