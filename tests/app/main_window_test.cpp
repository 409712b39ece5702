// The main window's decision: what a change of the edit box draws, and in
// which code set.

#include "app/globals.h"
#include "app/main_window.h"

#include <gtest/gtest.h>

namespace {

struct DrawingRow {
    const char* name;
    Text editText;
    bool radio1;
    bool radio2;
    bool draw;
    CodeSet codeSet;
    Text text;  // what is drawn, and what mainText holds afterwards

    friend void PrintTo(const DrawingRow& row, std::ostream* out) { *out << row.name; }
};

class MainWindowDecision : public ::testing::TestWithParam<DrawingRow> {
protected:
    void SetUp() override { initGlobals(); }
    void TearDown() override { releaseGlobals(); }
};

const DrawingRow drawingRows[] = {
    {"empty_only_clears", "", true, false, false, codeSetA, ""},
    {"as_laid_out_set_A", "AB", true, false, true, codeSetA, "AB"},
    {"radio_2_set_B", "AB", false, true, true, codeSetB, "AB"},
    {"neither_set_C", "1234", false, false, true, codeSetC, "1234"},
    {"radio_1_wins", "AB", true, true, true, codeSetA, "AB"},
    {"full_width_folded", "\xA3\xC1\xA3\xC2", true, false, true, codeSetA, "AB"},
    {"ideographic_space_folded", "\xA1\xA1", true, false, true, codeSetA, " "},
    // Refusals are drawBarcode's: the text still goes to it.
    {"lower_case_still_drawn", "abc", true, false, true, codeSetA, "abc"},
    {"chinese_still_drawn", "\xd6\xd0", true, false, true, codeSetA, "\xd6\xd0"},
    {"a_space_is_no_empty_text", " ", true, false, true, codeSetA, " "},
};

TEST_P(MainWindowDecision, DrawsOrClears)
{
    const DrawingRow& row = GetParam();
    globals().mainText = "OLD";
    const MainWindowDrawing drawing = mainTextChanged(row.editText, row.radio1, row.radio2);
    EXPECT_EQ(drawing.draw, row.draw);
    if (row.draw) {
        EXPECT_EQ(drawing.codeSet, row.codeSet);
        EXPECT_EQ(drawing.text, row.text);
    }
    EXPECT_EQ(globals().mainText, row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowDecision, ::testing::ValuesIn(drawingRows),
                         [](const ::testing::TestParamInfo<DrawingRow>& info) { return info.param.name; });

}  // namespace
