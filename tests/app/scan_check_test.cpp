// The check of scans and the status line, without a toolkit: what each scan
// does to the shown line, and what 标签4 says after each scan, step and
// change of 复选框1.

#include "app/scan_check.h"
#include "app/texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// GBK: full-width Ａ and Ｂ, 条 and 码.
const Text fullWidthAB = "\xa3\xc1\xa3\xc2";
const Text tiao = "\xcc\xf5";
const Text ma = "\xc2\xeb";

// Converts GBK to UTF-8 so the expected status texts below can be written as UTF-8 literals; a
// failed conversion fails the running test but still returns whatever was converted.
std::string utf8(std::string_view gbk)
{
    std::string converted;
    EXPECT_TRUE(gbkToUtf8(gbk, converted));
    return converted;
}

// What happens in a window, as the batch window reports it.
struct Event {
    // Each factory below fills only the field its kind uses and leaves the others empty or zero.
    enum Kind { check, uncheck, show, scan, newList } kind;
    Text text;  // scan: the scanned text
    int line;   // show: the line on show now, as a step leaves it
};

Event check() { return {Event::check, {}, 0}; }
Event uncheck() { return {Event::uncheck, {}, 0}; }
Event show(int line) { return {Event::show, {}, line}; }
Event scan(const Text& text) { return {Event::scan, text, 0}; }
Event newList() { return {Event::newList, {}, 0}; }

// What 标签4 reads (UTF-8) after an event, "(kept)" when it keeps what it
// showed, with a scan's verdict.
struct Outcome {
    // Empty for every event but a scan, since only judge gives a verdict.
    std::optional<ScanVerdict> verdict;
    std::string status;
    bool red = false;
    // Defaulted equality compares verdict, text and colour together, so one EXPECT_EQ checks all
    // three.
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend void PrintTo(const Outcome& outcome, std::ostream* out)
    {
        // Indexed by the enum's integer value, so this order has to follow ScanVerdict's
        // declaration order.
        static const char* const verdicts[] = {"ignored", "stepsOn", "lastLine", "differs"};
        *out << (outcome.verdict ? verdicts[static_cast<int>(*outcome.verdict)] : "-") << " \"" << outcome.status << '"'
             << (outcome.red ? " red" : "");
    }
};

Outcome says(const std::string& status) { return {std::nullopt, status, false}; }
Outcome after(ScanVerdict verdict, const std::string& status, bool red = false) { return {verdict, status, red}; }
// The text handle reports when status() gives nothing, meaning 标签4 keeps what it showed.
const Outcome kept = says("(kept)");

// Plenty of room: every mismatch fits whole.
bool roomy(std::string_view) { return true; }

// A window over `lines`: a scan that steps on shows the next line, as the
// batch window does.
class Window {
public:
    explicit Window(std::vector<Text> lines) : lines_(std::move(lines)) {}

    // Mirrors the batch window: show only moves shown_, newList only forgets confirmations, and
    // scans and check changes go through check_, with the status asked of check_ afterwards.
    Outcome handle(const Event& event)
    {
        std::optional<ScanVerdict> verdict;
        switch (event.kind) {
        case Event::check: check_.setChecking(true); break;
        case Event::uncheck: check_.setChecking(false); break;
        case Event::show: shown_ = event.line; break;
        case Event::newList: check_.forgetConfirmations(); break;
        case Event::scan:
            // shown_ is 1-based with 0 meaning no line, hence the index shown_ - 1; with nothing
            // shown the expected text is empty, and the table expects judge to return ignored
            // then.
            verdict = check_.judge(event.text, shown_, count(), shown_ > 0 ? toHalfWidth(lines_[shown_ - 1]) : "");
            // A mismatch gets its own status at once, without asking check_.status, and shown_
            // does not move.
            if (*verdict == ScanVerdict::differs) {
                const StatusLine line = mismatchStatus(event.text, roomy);
                return {verdict, utf8(line.text), line.red};
            }
            // Only stepsOn advances; lastLine leaves shown_ on the last line, e.g. 3 of 3, so a
            // later show(3) redraws it.
            if (*verdict == ScanVerdict::stepsOn) ++shown_;
            break;
        }
        const std::optional<StatusLine> line = check_.status(shown_, count());
        // Nothing from status means the label keeps its text, as after a redraw of a line whose
        // scan differed.
        if (!line) return {verdict, "(kept)", false};
        return {verdict, utf8(line->text), line->red};
    }

private:
    int count() const { return static_cast<int>(lines_.size()); }

    ScanCheck check_;
    std::vector<Text> lines_;
    // Zero until the first show event, so scans before it are judged with no line.
    int shown_ = 0;
};

struct Row {
    const char* name;
    std::vector<Text> lines;
    std::vector<std::pair<Event, Outcome>> events;
    friend void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
};

// Three lines of two ASCII bytes each, shared by most rows so the counts read "/ 3".
const std::vector<Text> abcdef{"AB", "CD", "EF"};

const Row rows[] = {
    {"a match steps on; the next line is not confirmed yet",
     abcdef,
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("AB"), after(ScanVerdict::stepsOn, "第 2 / 3 行")},
      {scan("CD"), after(ScanVerdict::stepsOn, "第 3 / 3 行")}}},
    {"the last line: no step, 全部扫完, and it stays through a redraw of that line",
     abcdef,
     {{check(), says("")},
      {show(3), says("第 3 / 3 行")},
      {scan("EF"), after(ScanVerdict::lastLine, "全部扫完")},
      {show(3), says("全部扫完")},
      {scan("EF"), after(ScanVerdict::lastLine, "全部扫完")},
      {show(2), says("第 2 / 3 行")},
      {show(3), says("第 3 / 3 行√")}}},
    {"one line only",
     {"AB"},
     {{check(), says("")}, {show(1), says("第 1 / 1 行")}, {scan("AB"), after(ScanVerdict::lastLine, "全部扫完")}}},
    {"folding: a full-width line matches its scan, and a full-width scan its line",
     {fullWidthAB, "CD", "AB"},
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("AB"), after(ScanVerdict::stepsOn, "第 2 / 3 行")},
      {show(3), says("第 3 / 3 行")},
      {scan(fullWidthAB), after(ScanVerdict::lastLine, "全部扫完")}}},
    {"no folding of case, no trimming",
     abcdef,
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("ab"), after(ScanVerdict::differs, "扫描内容不符：ab", true)},
      {scan("AB "), after(ScanVerdict::differs, "扫描内容不符：AB ", true)},
      {scan("ABC"), after(ScanVerdict::differs, "扫描内容不符：ABC", true)}}},
    {"a mismatch stays through a redraw of its line, and the next match clears it",
     abcdef,
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("XY"), after(ScanVerdict::differs, "扫描内容不符：XY", true)},
      {show(1), kept},
      {scan("AB"), after(ScanVerdict::stepsOn, "第 2 / 3 行")}}},
    {"a mismatch goes with its line: Space and Backspace show where the operator is",
     abcdef,
     {{check(), says("")},
      {show(2), says("第 2 / 3 行")},
      {scan("XY"), after(ScanVerdict::differs, "扫描内容不符：XY", true)},
      {show(1), says("第 1 / 3 行")},
      {scan("XY"), after(ScanVerdict::differs, "扫描内容不符：XY", true)},
      {show(2), says("第 2 / 3 行")}}},
    {"Space and Backspace between scans: a confirmed line keeps its mark",
     abcdef,
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("AB"), after(ScanVerdict::stepsOn, "第 2 / 3 行")},
      {show(1), says("第 1 / 3 行√")},
      {show(2), says("第 2 / 3 行")},
      {show(3), says("第 3 / 3 行")},
      {scan("EF"), after(ScanVerdict::lastLine, "全部扫完")},
      {show(2), says("第 2 / 3 行")},
      {scan("CD"), after(ScanVerdict::stepsOn, "第 3 / 3 行√")},
      {show(1), says("第 1 / 3 行√")}}},
    {"unchecked: scans change nothing and no mark shows; checked again, the marks are back",
     abcdef,
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("AB"), after(ScanVerdict::stepsOn, "第 2 / 3 行")},
      {show(1), says("第 1 / 3 行√")},
      {uncheck(), says("第 1 / 3 行")},
      {scan("AB"), after(ScanVerdict::ignored, "第 1 / 3 行")},
      {scan("XY"), after(ScanVerdict::ignored, "第 1 / 3 行")},
      {check(), says("第 1 / 3 行√")}}},
    {"unchecking takes a mismatch away",
     abcdef,
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("XY"), after(ScanVerdict::differs, "扫描内容不符：XY", true)},
      {uncheck(), says("第 1 / 3 行")}}},
    {"no line on show: empty, and scans are ignored",
     abcdef,
     {{check(), says("")},
      {scan("AB"), after(ScanVerdict::ignored, "")},
      {scan("XY"), after(ScanVerdict::ignored, "")}}},
    {"an empty list", {}, {{check(), says("")}, {scan("AB"), after(ScanVerdict::ignored, "")}}},
    {"a new list has no line confirmed",
     abcdef,
     {{check(), says("")},
      {show(1), says("第 1 / 3 行")},
      {scan("AB"), after(ScanVerdict::stepsOn, "第 2 / 3 行")},
      {newList(), says("第 2 / 3 行")},
      {show(1), says("第 1 / 3 行")}}},
};

class ScanCheckTable : public ::testing::TestWithParam<Row> {};

TEST_P(ScanCheckTable, VerdictsAndStatusLine)
{
    // A fresh Window per row, so no confirmation or check state carries over from one row to the
    // next.
    Window window(GetParam().lines);
    int index = 0;
    for (const auto& [event, expected] : GetParam().events) {
        // The index names the failing event within its row, since the row's name alone does not.
        EXPECT_EQ(window.handle(event), expected) << "event " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanCheckTable, ::testing::ValuesIn(rows));

// Every byte 7 px wide, so a two-byte character is 14 px, as 标签4's 14 px
// font draws them; the prefix is 98 px.
int sevenPerByte(std::string_view text) { return static_cast<int>(text.size()) * 7; }

TEST(MismatchStatus, CutAfterAWholeCharacterToFit)
{
    // Each case gives the label width in pixels and the bytes expected after the prefix.
    const struct {
        const char* name;
        Text scanned;
        int width;
        Text shown;  // after the prefix
    } rows[] = {
        {"short", "XY", 184, "XY"},
        {"exactly as wide as the label", "123456789012", 182, "123456789012"},
        {"one more: cut, with the ellipsis", "1234567890123", 182, "1234567890\xa1\xad"},
        {"two-byte characters", tiao + ma + tiao + ma + tiao + ma + tiao + ma, 184,
         tiao + ma + tiao + ma + tiao + "\xa1\xad"},
        {"never half a character", "A" + tiao + ma + tiao + ma + tiao + ma, 184,
         "A" + tiao + ma + tiao + ma + "\xa1\xad"},
        {"no room for any of it", "ABCDEF", 100, "\xa1\xad"},
        {"a lone lead byte at the end", "123456789012\xcc", 184, "1234567890\xa1\xad"},
    };
    for (const auto& row : rows) {
        // The predicate says whether a text fits; e.g. at 182 px, 98 go to the prefix and 84
        // remain, which is 12 bytes at 7 px each, so twelve digits fit whole. Thirteen do not, and
        // they are cut to ten plus the two closing bytes, again 12 bytes.
        const StatusLine line =
            mismatchStatus(row.scanned, [&](std::string_view text) { return sevenPerByte(text) <= row.width; });
        // Compared in GBK, as mismatchStatus returns it, with the prefix from texts::scanDiffers
        // in front.
        EXPECT_EQ(line.text, texts::scanDiffers + row.shown) << row.name;
        // Every mismatch is red, whether or not it was cut.
        EXPECT_TRUE(line.red) << row.name;
        // At 100 px only 2 px remain after the prefix, yet the two closing bytes still appear and
        // overrun the width; from 112 px (98 + 14) on they fit, so only there is the whole line
        // held to the width.
        if (row.width >= 112) {
            EXPECT_LE(sevenPerByte(line.text), row.width) << row.name;
        }
    }
}

}  // namespace
