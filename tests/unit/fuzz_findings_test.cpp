// Faults the fuzz targets (fuzz/*_fuzz.cpp) found, each kept as a test named
// after the fault, so that the unit suite (also run under the sanitizers in
// build-asan) keeps them fixed. docs/reliability.md lists the findings.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "support/scripted_terminal.h"

namespace {

class FuzzFindingsTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
};

// console_fuzz: scrolling named the row past row 25 to find the end of the
// cells it moved up, an index out of the array's bounds that the
// undefined-behaviour sanitizer stops at. Each row must still move up one.
TEST_F(FuzzFindingsTest, ScrollingOffRow25IndexedARowPastTheLast) {
    for (int row = 1; row <= 25; ++row) {
        MoveCursor(1, row);
        WriteText(std::string(1, static_cast<char>('A' + row - 1)));
    }
    MoveCursor(80, 25);
    SetTextColour(ColourRed);
    WriteText("!");  // the last cell: the cursor wraps off row 25 and the screen scrolls
    for (int row = 1; row <= 23; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(ScreenRowText(row)[0], 'A' + row);
    }
    EXPECT_EQ(ScreenRowText(24)[0], 'Y');
    EXPECT_EQ(ScreenRowText(24)[79], '!');
    EXPECT_EQ(ScreenColourAt(80, 24), ColourRed);
    EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
    EXPECT_EQ(ScreenColourAt(1, 25), ColourRed) << "the new bottom row is blank in the current colours";
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 1);
}

}  // namespace
