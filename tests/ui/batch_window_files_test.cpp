// Strange files in the batch window: whatever the chosen path names, loading
// it never blocks or stops the program, and its lines are what the split of
// its text (up to a first zero, at CR LF or else at LF) gives, each shown or refused
// with its message while stepping goes on.

#include "batch_window_support.h"

#include "render/messages.h"
#include "symbology/symbol_table.h"
#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace batch_test;

namespace {

// Style 16 is the one the layout test's real box shows with the critical icon; here it marks a
// step past the last line.
const Message noMore{QStringLiteral("没有了"), 16};
// Shown with no icon when start is pressed on a list that has no lines.
const Message atTheEnd{QStringLiteral("到头了"), 0};

// What the canvas shows for one line: its bars, or a refusal message.
struct Look {
    // True when the line is not drawn, and the canvas instead holds the message kept in text.
    bool refused = false;
    std::string text;  // the symbol's text, or the message
};
// Builds the expected look of a line that is drawn as bars of this text.
Look bars(std::string text) { return {false, std::move(text)}; }
// Builds the expected look of a line refused with this message.
Look refused(const char* message) { return {true, message}; }

// Renders the expected canvas for a look, so that strangeFile can compare whole images rather than
// decode them.
QImage expectedCanvas(const Look& look)
{
    return look.refused ? refusalCanvas(look.text.c_str()) : barsCanvas(look.text);
}

// For example, the ten-byte piece repeated 100'000 times reserves 1,000,000 bytes once and then
// appends into that buffer without growing it.
std::string repeated(const std::string& piece, int times)
{
    std::string result;
    result.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) result += piece;
    return result;
}

// A million short lines, "L0000001" up to "L1000000".
std::string millionLines()
{
    std::string bytes;
    // Each line is "L", seven digits and CR LF, ten bytes in all, so a million lines fill exactly
    // the 10'000'000 bytes reserved. Even "L1000000" has seven digits after the L.
    bytes.reserve(10'000'000);
    // Sixteen bytes hold the ten characters of a line and snprintf's closing zero.
    char line[16];
    for (int i = 1; i <= 1'000'000; ++i) {
        std::snprintf(line, sizeof line, "L%07d\r\n", i);
        bytes += line;
    }
    return bytes;
}

// How strangeFile makes the path of a case: it writes the bytes, makes a FIFO, uses a fixed
// device, or makes a folder.
enum class Kind { bytes, fifo, device, folder };

struct Case {
    const char* name;
    Kind kind;
    // Only Kind::bytes reads this field. The others leave it empty.
    std::string bytes;           // Kind::bytes: the file's content
    // Only Kind::device reads this field. The others leave it null.
    const char* device;          // Kind::device: its path
    int lineCount;               // lines the file gives
    // Empty when lineCount is 0, and holds one look when it is 1.
    std::vector<Look> firstTwo;  // what start and then Space show (fewer when fewer lines)
};

// The table is built once and returned by reference, so the Case references in strangeFile stay
// valid. Contents holding zero bytes are given with explicit lengths, because a bare literal would
// end at the first zero. For example, "AB\r\nCD\0EF\r\nGH" keeps only "AB\r\nCD", which splits
// into 2 lines. "AB\nCD\r\nEF\r\n" contains CR LF, so it splits only there into "AB\nCD" (refused)
// and "EF".
const std::vector<Case>& cases()
{
    // clang-format off
    static const std::vector<Case> table = {
        {"a FIFO reads as empty at once", Kind::fifo, {}, nullptr, 0, {}},
        {"/dev/zero reads as empty at once", Kind::device, {}, "/dev/zero", 0, {}},
        {"/dev/urandom reads as empty at once", Kind::device, {}, "/dev/urandom", 0, {}},
        {"a folder reads as empty", Kind::folder, {}, nullptr, 0, {}},
        {"bytes after a zero byte are ignored", Kind::bytes, std::string("AB\r\nCD\0EF\r\nGH", 12), nullptr, 2,
         {bars("AB"), bars("CD")}},
        {"a zero byte first: no lines", Kind::bytes, std::string("\0AB\r\n", 5), nullptr, 0, {}},
        {"UTF-16 with its mark reads as text", Kind::bytes,
         std::string("\xFF\xFE" "A\0B\0\r\0\n\0", 10), nullptr, 1, {bars("AB")}},
        {"UTF-16 ends at a zero code unit", Kind::bytes,
         std::string("\xFE\xFF\0A\0\n\0B\0\0\0C", 12), nullptr, 2, {bars("A"), bars("B")}},
        {"UTF-8 with a byte order mark: the mark is dropped", Kind::bytes, "\xEF\xBB\xBF" "AB\r\nCD\r\n", nullptr,
         2, {bars("AB"), bars("CD")}},
        {"lines ending in a lone LF are cut there", Kind::bytes, "AB\nCD\nEF\n", nullptr, 3,
         {bars("AB"), bars("CD")}},
        {"a lone LF in a file with CR LF stays in its line", Kind::bytes, "AB\nCD\r\nEF\r\n", nullptr, 2,
         {refused(messages::outsideSetA), bars("EF")}},
        {"a lone CR is no line end either", Kind::bytes, "AB\rCD\r\n", nullptr, 1, {refused(messages::outsideSetA)}},
        {"a line of a megabyte is refused for the canvas width", Kind::bytes,
         repeated("ABCDEFGHIJ", 100'000) + "\r\nAB\r\n", nullptr, 2, {refused(messages::canvasTooNarrow), bars("AB")}},
        {"a megabyte of CR LF gives empty lines", Kind::bytes, repeated("\r\n", 500'000), nullptr, 500'000,
         {bars(""), bars("")}},
        {"a lone lead byte at the end of the file", Kind::bytes, "AB\r\nC\xB0", nullptr, 2, {bars("AB"), bars("C")}},
        {"a lead byte before CR LF takes the CR as its trail", Kind::bytes, "A\xB0\r\nB\r\nC", nullptr, 2,
         {refused(messages::noChinese), bars("C")}},
    };
    // clang-format on
    return table;
}

}  // namespace

class BatchFilesTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before each test function, so every row starts from the same program state.
    void init() { startProgramState(); }

    void strangeFile_data()
    {
        QTest::addColumn<int>("index");
        // Each row carries only an index. strangeFile looks the Case up again from the same static
        // table.
        for (std::size_t i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << static_cast<int>(i);
    }

    void strangeFile()
    {
        QFETCH(int, index);
        const Case& test = cases()[static_cast<std::size_t>(index)];
        FakeDesktop desktop;
        Files files;
        QString path;
        switch (test.kind) {
        case Kind::bytes: path = files.write(QStringLiteral("lines.txt"), test.bytes); break;
        case Kind::fifo:
            path = files.path(QStringLiteral("fifo.txt"));
            // Nothing ever writes to this FIFO, so a load that waited for a writer would hang the
            // test instead of giving the 0 lines this row expects.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        // /dev/zero and /dev/urandom never end. The row expects 0 lines, so loading must stop
        // without reading them through.
        case Kind::device: path = QString::fromLatin1(test.device); break;
        case Kind::folder:
            // The folder has a .txt name, so it looks like a text file but cannot be read as one.
            path = files.path(QStringLiteral("folder.txt"));
            QVERIFY(QDir().mkdir(path));
            break;
        }
        // Every branch of the switch must have produced a path before the window is built.
        QVERIFY(!path.isEmpty());

        BatchWindow window;
        window.show();
        desktop.answers.push_back(path);
        // The click is answered with the path queued just above, as if the user had chosen it.
        window.button1()->click();
        QCOMPARE(globals().batchLines.count(), test.lineCount);
        QCOMPARE(globals().nextLineNumber, 1);
        QVERIFY(window.button3()->isEnabled());

        window.button3()->click();
        // With no lines, start reports the end and leaves nextLineNumber at 1. A following Space
        // then gives noMore.
        if (test.lineCount == 0) {
            QCOMPARE(desktop.messages, std::vector<Message>{atTheEnd});
            QCOMPARE(globals().nextLineNumber, 1);
            QVERIFY(sameImage(window.canvas1()->image(), barsCanvas("")));  // the empty currentLine again
            emit window.label2()->feedback(globals().nextKeyId, 0);
            QCOMPARE(desktop.messages.back(), noMore);
            return;
        }
        QVERIFY(desktop.messages.empty());
        // The second argument names the step that failed.
        QVERIFY2(sameImage(window.canvas1()->image(), expectedCanvas(test.firstTwo[0])), "line 1");
        QCOMPARE(window.label1()->text(), fromGbk(globals().currentLine));

        // The next key plays the Space press. After line k is shown, nextLineNumber is k + 1.
        emit window.label2()->feedback(globals().nextKeyId, 0);
        if (test.lineCount == 1) {
            QCOMPARE(desktop.messages, std::vector<Message>{noMore});
            QVERIFY2(sameImage(window.canvas1()->image(), expectedCanvas(test.firstTwo[0])), "line 1 again");
            QCOMPARE(globals().nextLineNumber, 2);
        } else {
            QVERIFY(desktop.messages.empty());
            QVERIFY2(sameImage(window.canvas1()->image(), expectedCanvas(test.firstTwo[1])), "line 2");
            QCOMPARE(globals().nextLineNumber, 3);
            emit window.label2()->feedback(globals().previousKeyId, 0);
            QVERIFY2(sameImage(window.canvas1()->image(), expectedCanvas(test.firstTwo[0])), "back to line 1");
            QCOMPARE(globals().nextLineNumber, 2);
        }
    }

    // Every line of a million-line file is reachable and each step shows
    // exactly its line; the walk to the end and back is the whole file.
    void millionLineFile()
    {
        FakeDesktop desktop;
        Files files;
        const QString path = files.write(QStringLiteral("million.txt"), millionLines());
        QVERIFY(!path.isEmpty());

        BatchWindow window;
        window.show();
        desktop.answers.push_back(path);
        window.button1()->click();
        QCOMPARE(globals().batchLines.count(), 1'000'000);
        // batchLines counts from 1, so positions 1 and 1'000'000 are the first and last lines.
        QCOMPARE(globals().batchLines.at(1), std::string_view("L0000001"));
        QCOMPARE(globals().batchLines.at(1'000'000), std::string_view("L1000000"));

        window.button3()->click();
        QCOMPARE(globals().currentLine, Text("L0000001"));
        QCOMPARE(decodeBarcode(window.canvas1()->image()), std::optional<std::string>("L0000001"));

        // The step handler reads the list by position: straight to the end.
        globals().nextLineNumber = 999'999;
        emit window.label2()->feedback(globals().nextKeyId, 0);
        emit window.label2()->feedback(globals().nextKeyId, 0);
        QCOMPARE(globals().currentLine, Text("L1000000"));
        QCOMPARE(decodeBarcode(window.canvas1()->image()), std::optional<std::string>("L1000000"));
        QVERIFY(desktop.messages.empty());
        // A step past the end only reports noMore and leaves the counter at 1,000,001.
        emit window.label2()->feedback(globals().nextKeyId, 0);
        QCOMPARE(desktop.messages, std::vector<Message>{noMore});
        emit window.label2()->feedback(globals().previousKeyId, 0);
        QCOMPARE(globals().currentLine, Text("L0999999"));
        QCOMPARE(window.label1()->text(), QStringLiteral("L0999999"));
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Runs after the QApplication exists and before any test, so every window is built under the
    // same setup.
    prepareApplication(application);
    BatchFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "batch_window_files_test.moc"
