#pragma once

// The check of scans in the batch window, without a toolkit: with 复选框1
// "扫描后自动下一条" checked, a scan of the shown line steps on as Space does,
// and a scan of anything else does not; 标签4, the status line, says where
// the operator is and what the last scan found.
//
// The scanned text is compared and then dropped: nothing here keeps it. Of
// a scan that differs, only the status line made at that moment
// (mismatchStatus) holds it, as 标签4 shows it.

#include "base/text.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// What a finished scan does in the batch window.
enum class ScanVerdict {
    ignored,   // 复选框1 unchecked, or no line of the list on show
    stepsOn,   // equals the shown line: a step forward, as Space makes it
    lastLine,  // equals the shown line, the last one: no step and no box; 标签4 says 全部扫完
    differs,   // another text: no step; 标签4 says 扫描内容不符： and the text, in red
};

// What 标签4 shows.
struct StatusLine {
    Text text;
    bool red = false;
    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

// 复选框1 of one batch window and what its scans have found. Lines are
// numbered as the navigation numbers them; 0 stands for none on show.
class ScanCheck {
public:
    bool checking() const { return checking_; }
    // 复选框1 checked or unchecked; either way a notice of an earlier scan
    // goes.
    void setChecking(bool checked);

    // The list was replaced (a file loaded, a list pasted): none of its
    // lines has been confirmed.
    void forgetConfirmations();

    // A scan of `scanned` (GBK) while line `shownLine` of `lineCount` is on
    // show as `currentLine`, already folded to half-width as drawn. The scan
    // is folded the same way before they are compared. A match confirms the
    // line.
    ScanVerdict judge(std::string_view scanned, int shownLine, int lineCount, std::string_view currentLine);

    // 标签4 with line `shownLine` of `lineCount` on show: "第 k / n 行",
    // with "√" when 复选框1 is checked and that line confirmed; "全部扫完"
    // after the last line's match; empty with no line on show. Nothing while
    // 标签4 is to keep the notice of a scan that differed from that line. A
    // notice lasts until the next scan, a change of 复选框1, or another line
    // on show.
    std::optional<StatusLine> status(int shownLine, int lineCount);

private:
    enum class Notice { none, differs, allScanned };

    bool checking_ = false;
    std::vector<bool> confirmed_;  // [k - 1]: line k matched by a scan
    Notice notice_ = Notice::none;
    int noticeLine_ = 0;  // the line the notice is about
};

// 标签4 after a scan that differs: "扫描内容不符：" and the scanned text, red.
// When that does not fit 标签4 (as fits measures it in the label's font),
// the text is cut after a whole character and "…" added, so that the whole
// fits.
StatusLine mismatchStatus(std::string_view scanned, const std::function<bool(std::string_view)>& fits);
