#include "app/scan_check.h"

#include "app/texts.h"

#include <string>

namespace {

Text lineOf(int shownLine, int lineCount)
{
    return texts::lineOfBefore + std::to_string(shownLine) + " / " + std::to_string(lineCount) + texts::lineOfAfter;
}

}  // namespace

void ScanCheck::setChecking(bool checked)
{
    checking_ = checked;
    notice_ = Notice::none;
}

void ScanCheck::forgetConfirmations()
{
    confirmed_.clear();
    notice_ = Notice::none;
}

ScanVerdict ScanCheck::judge(std::string_view scanned, int shownLine, int lineCount, std::string_view currentLine)
{
    if (!checking_ || shownLine < 1 || shownLine > lineCount) return ScanVerdict::ignored;
    noticeLine_ = shownLine;
    if (toHalfWidth(scanned) != currentLine) {
        notice_ = Notice::differs;
        return ScanVerdict::differs;
    }
    if (confirmed_.size() < static_cast<std::size_t>(lineCount)) confirmed_.resize(static_cast<std::size_t>(lineCount));
    confirmed_[static_cast<std::size_t>(shownLine - 1)] = true;
    // Past the last line a step would only bring the 没有了 box, which takes
    // the focus from the program the scans go into.
    const bool last = shownLine == lineCount;
    notice_ = last ? Notice::allScanned : Notice::none;
    return last ? ScanVerdict::lastLine : ScanVerdict::stepsOn;
}

std::optional<StatusLine> ScanCheck::status(int shownLine, int lineCount)
{
    if (shownLine != noticeLine_) notice_ = Notice::none;
    if (shownLine < 1 || shownLine > lineCount) return StatusLine{};
    if (notice_ == Notice::differs) return std::nullopt;
    if (notice_ == Notice::allScanned) return StatusLine{texts::allScanned};
    const auto index = static_cast<std::size_t>(shownLine - 1);
    const bool confirmed = checking_ && index < confirmed_.size() && confirmed_[index];
    return StatusLine{lineOf(shownLine, lineCount) + (confirmed ? texts::confirmedMark : "")};
}

StatusLine mismatchStatus(std::string_view scanned, const std::function<bool(std::string_view)>& fits)
{
    const Text prefix = texts::scanDiffers;
    Text whole = prefix + Text(scanned);
    if (fits(whole)) return {whole, true};

    // Where each whole character of the scan ends: a byte of 0x80 or above
    // leads a two-byte one.
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < scanned.size();) {
        at += static_cast<unsigned char>(scanned[at]) >= 0x80 && at + 1 < scanned.size() ? 2 : 1;
        ends.push_back(at);
    }
    // The longest head that fits with the ellipsis; wider heads never fit
    // where a narrower one does not, so halving finds it.
    const auto cut = [&](std::size_t characters) {
        return prefix + Text(scanned.substr(0, characters == 0 ? 0 : ends[characters - 1])) + texts::ellipsis;
    };
    std::size_t longest = 0;
    std::size_t tooWide = ends.size();
    while (tooWide - longest > 1) {
        const std::size_t middle = longest + (tooWide - longest) / 2;
        if (fits(cut(middle)))
            longest = middle;
        else
            tooWide = middle;
    }
    return {cut(longest), true};
}
