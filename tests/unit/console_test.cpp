// The console model: clearing, cursor moves, colour, wrapping after column
// 80, scrolling off row 25, and the width rule of WriteNumber.
#include "platform/model/console.h"

#include <gtest/gtest.h>

#include "harness/scripted_terminal.h"

namespace {

// Drives the console model through its output calls and reads the result back from the screen's
// cells, their colours and the cursor. The model's state is global, so the fixture resets it
// before each test, and tests that write without moving the cursor first rely on that. Rows and
// columns count from 1, while substr on a row's text counts from 0.
class ConsoleTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
};

TEST_F(ConsoleTest, ClearScreenBlanksInCurrentColoursAndHomesCursor) {
    SetTextColour(ColourRed);
    WriteText("abc");
    ClearScreen();
    EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
    EXPECT_EQ(ScreenColourAt(1, 1), ColourRed);
    EXPECT_EQ(ScreenColourAt(80, 25), ColourRed);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOffTheScreen) {
    struct Case {
        int column, row;
        int expectColumn, expectRow;
    } cases[] = {
        {1, 1, 1, 1}, {80, 25, 80, 25}, {0, 5, 10, 10}, {81, 5, 10, 10}, {5, 0, 10, 10}, {5, 26, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        // Start from a known place, so that a refused move shows as the cursor still at 10,10.
        MoveCursor(10, 10);
        MoveCursor(c.column, c.row);
        EXPECT_EQ(CursorColumn(), c.expectColumn);
        EXPECT_EQ(CursorRow(), c.expectRow);
    }
}

TEST_F(ConsoleTest, SetTextColourKeepsBackground) {
    Console.attribute = 0x17;  // light grey on blue
    SetTextColour(ColourRed);
    // Only the low four bits change: 7 becomes 4 (red), the 1 for blue stays.
    EXPECT_EQ(Console.attribute, 0x14);
}

TEST_F(ConsoleTest, OutputWrapsAfterColumn80) {
    // x and y fill columns 79 and 80, so z opens row 4.
    MoveCursor(79, 3);
    WriteText("xyz");
    EXPECT_EQ(ScreenRowText(3).substr(78), "xy");
    EXPECT_EQ(ScreenRowText(4).substr(0, 1), "z");
    EXPECT_EQ(CursorColumn(), 2);
    EXPECT_EQ(CursorRow(), 4);
}

TEST_F(ConsoleTest, LeavingRow25ScrollsUpWithBlankRowInCurrentColours) {
    WriteText("top");
    MoveCursor(1, 25);
    WriteText("bottom");
    // Set after the text, so the new row can only have taken the colour current at the scroll.
    SetTextColour(ColourRed);
    EndLine();
    EXPECT_EQ(ScreenRowText(1).substr(0, 3), "   ");
    EXPECT_EQ(ScreenRowText(24).substr(0, 6), "bottom");
    EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
    EXPECT_EQ(ScreenColourAt(1, 25), ColourRed);
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ConsoleTest, WritingTheLastCellScrolls) {
    MoveCursor(80, 25);
    WriteChar('#');
    // The wrap comes with the character itself, so the # has already moved up to row 24.
    EXPECT_EQ(ScreenRowText(24).substr(79), "#");
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 25);
}

TEST_F(ConsoleTest, WriteNumberPadsOnlyWhileShorterThanWidth) {
    struct Case {
        int value, width;
        const char* expected;
    } cases[] = {
        {5, 3, "  5"}, {-5, 3, " -5"}, {-128, 3, "-128"}, {127, 0, "127"}, {0, 0, "0"}, {-7, -12, "-7"}, {42, 1, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ClearScreen();
        WriteNumber(c.value, c.width);
        std::string expected = c.expected;
        // One cell more than the number is compared, to catch surplus output: -128 takes four
        // cells and the fifth must be blank.
        EXPECT_EQ(ScreenRowText(1).substr(0, expected.size() + 1), expected + " ");
    }
}

TEST_F(ConsoleTest, ControlBytesAreCharactersNotControls) {
    WriteText(std::string_view("\x1b[2J\a\r\n", 7));
    EXPECT_EQ(ScreenRowText(1).substr(0, 7), std::string("\x1b[2J\a\r\n", 7));
    // Seven bytes, seven cells: none of them moved the cursor in its own way.
    EXPECT_EQ(CursorColumn(), 8);
}

}  // namespace
