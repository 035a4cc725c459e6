// The selection list driven by scripted key and mouse input: which line each
// script chooses, and what the screen shows while the list waits.
#include "screen/selection_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"

namespace {

using namespace terminal_bytes;

MenuLines MainMenu() {
    MenuLines lines;
    const char* texts[] = {"Ornivad", "", "View Hosts", "View Decks", "View Decker", "Exeunt"};
    for (int i = 1; i <= 6; ++i) MenuLine(lines, i) = MakeText(texts[i - 1]);
    return lines;
}

// Feeds the steps 150 ms apart (more than a pass) and runs the list.
int Choose(const std::vector<std::string>& steps, uint8_t first = 3, uint8_t last = 6,
           const MenuLines& lines = MainMenu()) {
    // The whole script is queued before the list starts, because ChooseFromList returns only once
    // a line is chosen or the list is left.
    for (const std::string& s : steps) ScriptBytes(150, s);
    try {
        return ChooseFromList(first, last, lines);
    } catch (const ScriptExhausted&) {
        ADD_FAILURE() << "the list was still waiting when the script ended";
        // -1 lies outside the results the cases expect (0 or a line number), so a script that ends
        // too early also fails the caller's comparison.
        return -1;
    }
}

class SelectionListTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
};

TEST_F(SelectionListTest, ScriptsChooseTheExpectedLine) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        int expected;
    } cases[] = {
        {"enter on the first line", {Enter}, 3},
        {"down then enter", {Down, Enter}, 4},
        {"up on first wraps to last", {Up, Enter}, 6},
        {"down on last wraps to first", {Down, Down, Down, Down, Enter}, 3},
        {"capital P moves down", {"P", Enter}, 4},
        {"capital H moves up", {"H", Enter}, 6},
        {"lower case and space only redraw", {"h", "p", " ", "x", Enter}, 3},
        {"linefeed is enter too", {"\n"}, 3},
        {"esc leaves without a choice", {Down, Esc}, 0},
        {"left press on the title chooses first", {SgrMousePress(0, 3, 0)}, 3},
        {"left press on the empty row chooses first", {SgrMousePress(0, 0, 1)}, 3},
        {"left press on a line chooses it", {SgrMousePress(0, 10, 4)}, 5},
        {"left press below the list only moves", {SgrMousePress(0, 10, 12), SgrMouseRelease(0, 10, 12), Enter}, 6},
        {"right press only moves", {SgrMousePress(2, 10, 3), Enter}, 4},
        {"move without button highlights its row", {SgrMouseMove(3, 30, 4), Enter}, 5},
        {"move above first highlights first", {Down, SgrMouseMove(3, 30, 0), Enter}, 3},
        {"release does not choose", {SgrMouseRelease(0, 30, 3), Enter}, 4},
        {"drag with left held chooses", {SgrMousePress(0, 5, 10), SgrMouseMove(0, 5, 3)}, 4},
        {"click and key in one pass: the key is dropped", {"P" + SgrMousePress(0, 1, 2)}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case needs its own reset to start without
        // the steps, keys or held buttons of the one before.
        ResetScriptedTerminal();
        EXPECT_EQ(Choose(c.steps), c.expected);
        // The result alone can't show when the list ended. If the press below the list chose at
        // once, it would also give 6, but the release and Enter would still be queued.
        EXPECT_EQ(ScriptStepsLeft(), 0);
    }
}

TEST_F(SelectionListTest, KeysTypedAheadWaitInTheBuffer) {
    // All three keys arrive as one step and are taken one after another: 3 to 4, 4 to 5, then
    // Enter chooses 5.
    ScriptBytes(0, Down + Down + Enter);
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 5);
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(SelectionListTest, ScreenShowsLinesHighlightAndParkedCell) {
    EXPECT_EQ(Choose({Down, Enter}), 4);
    const char* rows[] = {"Ornivad", "", "View Hosts", "View Decks", "View Decker", "Exeunt", "", ""};
    for (int r = 1; r <= 8; ++r) {
        SCOPED_TRACE(r);
        std::string expected = rows[r - 1];
        // A screen row is 80 cells wide, so the expected text is padded with spaces and stray
        // characters to its right also fail.
        expected.resize(80, ' ');
        EXPECT_EQ(ScreenRowText(r), expected);
    }
    EXPECT_EQ(ScreenColourAt(1, 3), ColourLightGrey);
    EXPECT_EQ(ScreenColourAt(1, 4), ColourRed);
    // "View Decks" has ten characters, so column 10 is its last letter and the highlight covers
    // the whole text.
    EXPECT_EQ(ScreenColourAt(10, 4), ColourRed);
    EXPECT_EQ(ScreenColourAt(1, 5), ColourLightGrey);
    EXPECT_EQ(ScreenColourAt(1, 8), ColourBlack);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 8);
    // The mask keeps the text colour. Parking leaves a black cell at row 8, and the colour must be
    // back to light grey for whatever is written next.
    EXPECT_EQ(Console.attribute & 0x0F, ColourLightGrey);
}

TEST_F(SelectionListTest, PointerMarkStandsAtTheLastMouseCell) {
    ScriptBytes(0, SgrMouseMove(3, 39, 11));
    ScriptBytes(150, Enter);
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 6);
    EXPECT_EQ(ScreenRowText(12)[39], '\xdb');
    EXPECT_EQ(ScreenColourAt(40, 12), ColourLightGrey);
    EXPECT_EQ(ScreenRowText(1).substr(0, 7), "Ornivad");
}

TEST_F(SelectionListTest, MarkRightOfALineStaysVisible) {
    ScriptBytes(0, SgrMouseMove(3, 20, 3));
    ScriptBytes(150, Enter);
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 4);
    // The mark is at column 21: ten characters of text, ten spaces, then the mark. Highlighting
    // the same row must not wipe it out.
    EXPECT_EQ(ScreenRowText(4).substr(0, 21), std::string("View Decks") + std::string(10, ' ') + "\xdb");
}

TEST_F(SelectionListTest, EmptyListHoldsHighlightOnLastLine) {
    MenuLines lines;
    // With first 3 and last 2 there is nothing to choose. Enter then returns 2, which is not 0
    // although no entry was picked; Esc still returns 0.
    MenuLine(lines, 1) = MakeText("Welcher Decker soll geladen werden?");
    EXPECT_EQ(Choose({Enter}, 3, 2, lines), 2);
    // The screen is the first drawing, on which no line is highlighted.
    EXPECT_EQ(ScreenColourAt(1, 1), ColourLightGrey);
    ResetScriptedTerminal();
    EXPECT_EQ(Choose({Esc}, 3, 2, lines), 0);
}

TEST_F(SelectionListTest, LongLineShiftsTheRowsBelowIt) {
    MenuLines lines = MainMenu();
    MenuLine(lines, 3) = MakeText(std::string(100, 'a'));
    // "View Decks" now stands on row 5: a press there chooses line 5.
    EXPECT_EQ(Choose({SgrMousePress(0, 0, 4)}, 3, 6, lines), 5);
    EXPECT_EQ(ScreenRowText(5).substr(0, 10), "View Decks");
}

TEST_F(SelectionListTest, LeftButtonHeldIntoTheNextListChoosesOnAutoRepeat) {
    // No release is scripted, so the button stays down after the first list has returned.
    ScriptBytes(0, SgrMousePress(0, 10, 4));
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 5);
    int64_t pressedAt = ScriptedNowMs();
    // The button is still held: the next list chooses once the repeat comes due.
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 5);
    // The bound is 8000 / 18.2, about 440 ms, less 60 ms of tolerance: the second list may not
    // choose before about 380 ms.
    EXPECT_GE(ScriptedNowMs() - pressedAt, 8 * 1000 / 18.2 - 60);
}

// Only the left button alone chooses: with the right one held too, the
// auto-repeat in the next list reports both, and the list waits for Enter.
TEST_F(SelectionListTest, BothButtonsHeldIntoTheNextListDoNotChoose) {
    ScriptBytes(0, SgrMousePress(2, 10, 4));
    ScriptBytes(150, SgrMousePress(0, 10, 4));
    ScriptBytes(150, Enter);
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 5);
    // The second wait is 1000 ms, well past the roughly 440 ms after which a held button repeats,
    // so the repeat falls before Enter.
    ScriptBytes(1000, Enter);
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 5);
    EXPECT_EQ(ScriptStepsLeft(), 0) << "chosen by the held buttons before Enter came";
}

TEST_F(SelectionListTest, PassesPauseAndPresentOnlyWhileWaiting) {
    ScriptBytes(0, Enter);
    int64_t start = ScriptedNowMs();
    EXPECT_EQ(ChooseFromList(3, 6, MainMenu()), 3);
    // Enter is due at once, so these 100 ms come from the list's own pause and not from the
    // script. Both checks are lower bounds.
    EXPECT_GE(ScriptedNowMs() - start, 100);
    EXPECT_GE(PresentCount(), 1);
}

}  // namespace
