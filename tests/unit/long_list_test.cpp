// The long list: its window arithmetic on its own, then whole lists driven
// by scripted keys, mouse reports and wheel turns, with the screen they
// leave.
#include "screen/long_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "record_files_fixture.h"

namespace {

using namespace terminal_bytes;

// Comparing one string makes a failure print all three fields together.
std::string Describe(const ListWindow& w) {
    return "count " + std::to_string(w.count) + " top " + std::to_string(w.top) + " highlighted " +
           std::to_string(w.highlighted);
}

TEST(LongListWindowTest, WindowFollowsTheHighlight) {
    // A window shows 18 names, so the last possible top for 40 names is 40 - 18 = 22. A highlight
    // below the window becomes its last row: 77777 - 17 = 77760.
    struct Case {
        const char* name;
        ListWindow before;
        ListWindow (*move)(ListWindow);
        ListWindow after;
    } cases[] = {
        {"down inside the window", {40, 0, 5}, MoveHighlightDown, {40, 0, 6}},
        {"down off the last shown row scrolls one", {40, 0, 17}, MoveHighlightDown, {40, 1, 18}},
        {"up off the first shown row scrolls one", {40, 10, 10}, MoveHighlightUp, {40, 9, 9}},
        {"up on the first wraps to the last window", {40, 0, 0}, MoveHighlightUp, {40, 22, 39}},
        {"down on the last wraps to the first window", {40, 22, 39}, MoveHighlightDown, {40, 0, 0}},
        {"19 names: the last needs one step", {19, 0, 17}, MoveHighlightDown, {19, 1, 18}},
        {"a far highlight brings the window", {100000, 0, 77777}, ScrollToHighlight, {100000, 77760, 77777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow got = c.move(c.before);
        EXPECT_EQ(Describe(got), Describe(c.after));
    }
}

TEST(LongListWindowTest, RowsMapToShownNames) {
    ListWindow window{40, 5, 9};
    struct Case {
        int row;
        // Row 3 shows the top name, so a row gives 5 + row - 3: row 4 gives 6 and row 20 gives 22.
        // Rows outside 3 to 20 take the nearest shown name.
        int expected;
    } cases[] = {{1, 5}, {2, 5}, {3, 5}, {4, 6}, {20, 22}, {21, 22}, {25, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(NameIndexAtRow(window, c.row), c.expected);
    }
}

TEST(LongListWindowTest, WheelScrollsWithinTheListAndPullsTheHighlightAlong) {
    struct Case {
        const char* name;
        ListWindow before;
        int steps;
        // The highlight moves only when the scroll would leave it outside the window. Going up to
        // top 0 shows names 0 to 17, so 21 is pulled to 17; at top 22 the highlight 30 is still in
        // view and stays.
        ListWindow after;
    } cases[] = {
        {"down three", {40, 0, 0}, 3, {40, 3, 3}},
        {"highlight already in view stays", {40, 0, 10}, 3, {40, 3, 10}},
        {"no further than the last window", {40, 20, 30}, 9, {40, 22, 30}},
        {"up past the start", {40, 4, 21}, -100, {40, 0, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(ScrollWindowBy(c.before, c.steps)), Describe(c.after));
    }
}

TEST(LongListWindowTest, PositionShowsNumberAndCount) {
    // Indexes start at 0 but the text counts from 1, so highlight 18 reads as 19.
    EXPECT_EQ(TextView(PositionText(ListWindow{40, 1, 18})), "19/40");
    EXPECT_EQ(TextView(PositionText(ListWindow{100000, 0, 0})), "1/100000");
}

TEST(LongListWindowTest, NamesAreKeptCompactly) {
    NameList names;
    AddName(names, MakeText("Kr\x94te"));
    AddName(names, MakeText(""));
    AddName(names, MakeText(std::string(134, 'n')));
    ASSERT_EQ(NameCount(names), 3);
    EXPECT_EQ(TextView(NameAt(names, 0)), "Kr\x94te");
    EXPECT_EQ(NameAt(names, 1).length, 0);
    EXPECT_EQ(NameAt(names, 2).length, 134);
    // Each name takes one byte beyond its own length, and so does the empty one: 5 + 1, 0 + 1 and
    // 134 + 1.
    EXPECT_EQ(names.bytes.size(), 6u + 1u + 135u);
}

class LongListTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }

    static NameList Names(int count) {
        NameList names;
        for (const std::string& name : NumberedNames("Name", count)) AddName(names, MakeText(name));
        return names;
    }

    static int Choose(const std::vector<std::string>& steps, const NameList& names) {
        // The 150 ms between steps is longer than the escape delay, so a scripted Esc is taken as
        // a lone key and does not join the bytes of the next step.
        for (const std::string& s : steps) ScriptBytes(150, s);
        try {
            return ChooseFromLongList(MakeText("Welcher Decker soll geladen werden?"), names);
        } catch (const ScriptExhausted&) {
            ADD_FAILURE() << "the list was still waiting when the script ended";
            // -2 can be neither an index nor the -1 that Esc gives, so a list that never returned
            // fails its case.
            return -2;
        }
    }
};

TEST_F(LongListTest, ScriptsChooseTheExpectedName) {
    std::vector<std::string> downs20(20, Down);
    downs20.push_back(Enter);
    // Mouse reports count rows from 0 and the screen from 1: a press at row 6 is screen row 7,
    // which is name 7 - 3 = 4. After a wheel turn the pointer's row is looked up in the scrolled
    // window, so row 8 with top 3 gives 3 + 9 - 3 = 9. The letters I, Q, G and O have the same
    // numbers as the paging scan codes but must do nothing, while P and H do move.
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        int expected;
    } cases[] = {
        {"enter on the first name", {Enter}, 0},
        {"up wraps to the last name", {Up, Enter}, 39},
        {"down past the window", downs20, 20},
        {"capital P and H move", {"P", "P", "H", Enter}, 1},
        {"esc leaves without a choice", {Down, Esc}, -1},
        {"left press on a name chooses it", {SgrMousePress(0, 4, 6)}, 4},
        {"left press on the question chooses the first shown", {Up, SgrMousePress(0, 4, 0)}, 22},
        {"left press below the window only moves", {SgrMousePress(0, 4, 21), SgrMouseRelease(0, 4, 21), Enter}, 17},
        {"move below the window highlights the last shown", {Up, SgrMouseMove(3, 4, 23), Enter}, 39},
        {"wheel down scrolls three names", {WheelDown(0, 0), Enter}, 3},
        {"wheel down twice and up once: the pointer above the window highlights the first shown",
         {WheelDown(0, 0), WheelDown(0, 0), WheelUp(0, 0), Enter},
         3},
        {"wheel under the pointer highlights the name there", {WheelDown(10, 2), Enter}, 3},
        {"a notch where the pointer already is highlights the name there",
         {SgrMouseMove(3, 10, 8), WheelDown(10, 8), Enter},
         9},
        {"page down moves a window's worth", {"\x1b[6~", "\x1b[6~", Enter}, 36},
        {"page down stops at the last name", {"\x1b[6~", "\x1b[6~", "\x1b[6~", Enter}, 39},
        {"page up stops at the first name", {Down, "\x1b[5~", Enter}, 0},
        {"end and home jump to either end", {"\x1b[F", Enter}, 39},
        {"home from the last name", {Up, "\x1b[H", Enter}, 0},
        {"typed letters with paging codes move nothing", {"I", "Q", "G", "O", Enter}, 0},
    };
    NameList names = Names(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        EXPECT_EQ(Choose(c.steps, names), c.expected);
        // Steps left over would mean that the list returned before it had seen the whole script.
        EXPECT_EQ(ScriptStepsLeft(), 0);
    }
}

TEST_F(LongListTest, ScreenShowsTheWindowAroundTheHighlight) {
    // Up wraps to the last name and brings the top to index 22, hence "Name 23" on row 3. The
    // pointer's row 10 is screen row 11, so the highlight becomes index 22 + 8 = 30, "Name 31".
    ScriptBytes(150, Up);
    ScriptBytes(150, SgrMouseMove(3, 30, 10));
    try {
        // The script has no Enter, so the list ends by running out of input. The exception is
        // expected, and the screen stays as last drawn for the checks below.
        ChooseFromLongList(MakeText("Welcher Decker soll geladen werden?"), Names(40));
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(ScreenRowText(1), Row("Welcher Decker soll geladen werden?"));
    EXPECT_EQ(ScreenRowText(2), Row(""));
    EXPECT_EQ(ScreenRowText(3), Row("Name 23"));
    EXPECT_EQ(ScreenRowText(20), Row("Name 40"));
    // The pointer on row 11 put the highlight on the name shown there.
    EXPECT_EQ(ScreenRowText(11), Row("Name 31").replace(30, 1, "\xDB"));
    EXPECT_EQ(ScreenRowText(21), Row("31/40"));
    EXPECT_EQ(ScreenColourAt(1, 11), ColourRed);
    EXPECT_EQ(ScreenColourAt(1, 20), ColourLightGrey);
    EXPECT_EQ(ScreenColourAt(1, 21), ColourLightGrey);
    EXPECT_EQ(ScreenRowText(22), Row(""));
    // The parked cell is drawn; between drawings the cursor waits at the
    // highlight's start.
    EXPECT_EQ(ScreenColourAt(1, 23), ColourBlack);
    EXPECT_EQ(Console.cursorRow, 11);
    EXPECT_EQ(Console.cursorColumn, 1);
}

TEST_F(LongListTest, AWheelNotchLeavesThePointerMarkWhereThePointerIs) {
    // The pointer first highlights index 8. The notch moves the top to 3, so the same row now
    // shows index 11, "Name 12", and the mark must be drawn over the new name with the highlight
    // beneath it.
    ScriptBytes(150, SgrMouseMove(3, 30, 10));
    ScriptBytes(150, WheelDown(30, 10));
    try {
        ChooseFromLongList(MakeText("Frage"), Names(40));
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(ScreenRowText(3), Row("Name 4"));
    EXPECT_EQ(ScreenRowText(11), Row("Name 12").replace(30, 1, "\xDB"));
    EXPECT_EQ(ScreenColourAt(1, 11), ColourRed);
}

TEST_F(LongListTest, LongNamesAreCutAtTheScreenEdgeSoRowsStayFixed) {
    NameList names;
    // Uncut, 100 letters would run on into row 4 and push "Name 1" down. The press on row 3,
    // screen row 4, must still choose index 1.
    AddName(names, MakeText(std::string(100, 'L')));
    for (const std::string& name : NumberedNames("Name", 29)) AddName(names, MakeText(name));
    ScriptBytes(150, SgrMousePress(0, 0, 3));
    EXPECT_EQ(ChooseFromLongList(MakeText("Frage"), names), 1);
    EXPECT_EQ(ScreenRowText(3), std::string(80, 'L'));
    EXPECT_EQ(ScreenRowText(4).substr(0, 6), "Name 1");
}

TEST_F(LongListTest, HundredThousandNamesNavigateLikeAFew) {
    // The first Up wraps from 0 to 99999 and the second steps to 99998, which the position line
    // shows as 99999.
    NameList names = Names(100000);
    ScriptBytes(150, Up);
    ScriptBytes(150, Up);
    ScriptBytes(150, Enter);
    EXPECT_EQ(ChooseFromLongList(MakeText("Frage"), names), 99998);
    EXPECT_EQ(ScreenRowText(21), Row("99999/100000"));
}

}  // namespace
