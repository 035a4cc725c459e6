// The three sheets drawn from tables of records, checked row by row as the
// screen shows them (alignment, skipped thresholds and slots, empty names,
// long sheets scrolling off the top, the parked cell), then one whole visit
// per viewer: pick from a file, sheet, a key back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "record_files_fixture.h"
#include "records/viewers.h"
#include "screen/screen_helpers.h"
#include "screen/selection_list.h"

namespace {

using namespace terminal_bytes;

// Takes exactly five ratings in the order security, access, control, files, index, which differs
// from the sheet, where the index stands before the control rating. Thresholds fill the slots from
// the first one on, and slots past the end of the list keep their default. Values must fit -128 to
// 127.
HostRecord MakeHost(const std::vector<int>& ratings, const std::vector<NamedValue>& thresholds) {
    HostRecord host;
    host.name = MakeText("Konzernarchiv Nord");
    host.security = static_cast<int8_t>(ratings[0]);
    host.access = static_cast<int8_t>(ratings[1]);
    host.control = static_cast<int8_t>(ratings[2]);
    host.files = static_cast<int8_t>(ratings[3]);
    host.index = static_cast<int8_t>(ratings[4]);
    for (size_t i = 0; i < thresholds.size(); ++i) {
        host.thresholds[i] = static_cast<int8_t>(thresholds[i].value);
        host.thresholdNames[i] = MakeText(thresholds[i].name);
    }
    return host;
}

// Draws a sheet as its viewer does: cleared screen, sheet, parked cursor.
template <typename Record>
void DrawSheet(void (*write)(const Record&), const Record& record) {
    ResetScriptedTerminal();
    ClearScreen();
    write(record);
    // The park row depends on where the sheet left the cursor, so it is read after writing. A
    // sheet of 12 lines leaves the cursor on row 13 and parks on row 14, with one blank row
    // between.
    ParkCursor(1, static_cast<uint8_t>(CursorRow() + 1));
}

// Compares only as many rows as are given, from the top of the screen. An empty string at the end
// of a list therefore checks that the row after the sheet is blank.
void ExpectRows(const std::vector<std::string>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(ScreenRowText(static_cast<int>(i) + 1), Row(rows[i]));
    }
}

// Holds only while the park row is on the screen; the test with thirty thresholds scrolls and
// checks the cursor itself.
void ExpectParkedAt(int row) {
    EXPECT_EQ(Console.cursorRow, row);
    EXPECT_EQ(Console.cursorColumn, 1);
    EXPECT_EQ(ScreenColourAt(1, row), ColourBlack);
}

// Names count from 1 and all entries share one value, so the number in a name tells which entries
// are left after scrolling.
std::vector<NamedValue> Numbered(int count, int value) {
    std::vector<NamedValue> list;
    for (int i = 1; i <= count; ++i) list.push_back({value, "Wert " + std::to_string(i)});
    return list;
}

TEST(HostSheetTest, RatingsEndInColumn15AndOnlyUsedThresholdsShow) {
    // Thresholds of 0 and 127 are skipped, while their neighbours -1, 1 and 126 and the lowest
    // value -128 are shown. An empty name doesn't hide its threshold: the number and the space
    // after it remain.
    DrawSheet(
        WriteHostSheet,
        MakeHost(
            {4, -3, 12, -128, 9},
            {{0, "frei"}, {5, "Alarm"}, {127, "unbenutzt"}, {-1, "Spur"}, {-128, ""}, {126, "Hoch"}, {1, "Eins"}}));
    ExpectRows({
        "Hostname: Konzernarchiv Nord",
        "Sicherheit:   4",
        "Zugang:      -3",
        "Index:        9",
        "Kontrolle:   12",
        "Datei:     -128",
        "Schwellenwerte: ",
        "5 Alarm",
        "-1 Spur",
        "-128 ",
        "126 Hoch",
        "1 Eins",
        "",
    });
    // Seven head rows and five of the seven thresholds make 12 rows; the cursor is then on row 13
    // and parks on 14.
    ExpectParkedAt(14);
    EXPECT_EQ(ScreenColourAt(1, 1), ColourLightGrey);
}

TEST(HostSheetTest, EdgeCasesOfTheHead) {
    struct Case {
        const char* name;
        HostRecord host;
        // "Sicherheit:" takes 11 columns, leaving four up to column 15. -128 would fill them
        // without a gap, so a space is kept and the number ends in column 16. This case lists only
        // the first three rows.
        std::vector<std::string> rows;
        int parkedRow;
    } cases[] = {
        {"security -128 needs four characters",
         MakeHost({-128, 0, 0, 0, 0}, {}),
         {"Hostname: Konzernarchiv Nord", "Sicherheit: -128", "Zugang:       0"},
         9},
        {"all thresholds 0 or 127",
         MakeHost({1, 2, 3, 4, 5}, {{127, "a"}, {0, "b"}, {127, "c"}}),
         {"Hostname: Konzernarchiv Nord", "Sicherheit:   1", "Zugang:       2", "Index:        5", "Kontrolle:    3",
          "Datei:        4", "Schwellenwerte: ", ""},
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawSheet(WriteHostSheet, c.host);
        ExpectRows(c.rows);
        ExpectParkedAt(c.parkedRow);
    }
}

TEST(HostSheetTest, ThirtyThresholdsScrollTheHeadOffTheTop) {
    DrawSheet(WriteHostSheet, MakeHost({1, 1, 1, 1, 1}, Numbered(30, -7)));
    // The 13 rows from "Hostname: " to the sixth threshold have left.
    EXPECT_EQ(ScreenRowText(1), Row("-7 Wert 7"));
    EXPECT_EQ(ScreenRowText(24), Row("-7 Wert 30"));
    // The park row was 26, off the screen: the space went to the cursor's cell.
    EXPECT_EQ(Console.cursorRow, 25);
    // Column 2 instead of 1, because writing the space moved the cursor on and the parking didn't
    // bring it back.
    EXPECT_EQ(Console.cursorColumn, 2);
    EXPECT_EQ(ScreenColourAt(1, 25), ColourBlack);
}

// A label of 15 characters and its colon leave three columns, enough for a space and a number
// ending in column 19. With 16 characters, -5 would touch the colon, so one space is kept and the
// value ends in column 20. Longer names also get a single space.
TEST(DeckSheetTest, RatingsAndValuesEndInColumn19) {
    // Two slots are missing from the expected rows: the one with value 0, and "Computerfertigkeit
    // des Deckers" despite its value 5. The name is matched with its case, as the same text with a
    // small c is shown. An empty name with a value still gets its row.
    DrawSheet(WriteDeckSheet, MakeDeck("Eisbrecher 7", {
                                                           {60, "Speicher"},
                                                           {0, "x"},
                                                           {5, "Computerfertigkeit des Deckers"},
                                                           {5, "fuenfzehn Zeich"},
                                                           {-5, "sechzehn Zeichen"},
                                                           {7, "dreissig Zeichen lang, genau.."},
                                                           {3, ""},
                                                           {1, "X"},
                                                           {2, "x "},
                                                           {4, "computerfertigkeit des Deckers"},
                                                           {-128, "K\x81hlung"},
                                                       }));
    ExpectRows({
        "Typ: Eisbrecher 7",
        "MPCP:             8",
        "Bod:             -3",
        "Ausweichen:     127",
        "Maske:         -128",
        "Sensor:           0",
        "Speicher:        60",
        "fuenfzehn Zeich:  5",
        "sechzehn Zeichen: -5",
        "dreissig Zeichen lang, genau..: 7",
        ":                 3",
        "X:                1",
        "x :               2",
        "computerfertigkeit des Deckers: 4",
        "K\x81hlung:       -128",
        "",
    });
    // Six head rows and nine of the eleven slots make 15 rows, so the cursor stands on 16 and
    // parks on 17.
    ExpectParkedAt(17);
}

TEST(DeckSheetTest, AllSlotsSkippedLeavesTheHead) {
    // The value is 9, so the slot is left out for its name alone.
    DrawSheet(WriteDeckSheet, MakeDeck("Eisbrecher 7", {{9, "Computerfertigkeit des Deckers"}}));
    EXPECT_EQ(ScreenRowText(6), Row("Sensor:           0"));
    EXPECT_EQ(ScreenRowText(7), Row(""));
    ExpectParkedAt(8);
}

TEST(DeckSheetTest, ThirtyValuesScrollTheHeadOffTheTop) {
    DrawSheet(WriteDeckSheet, MakeDeck("Eisbrecher 7", Numbered(30, 12)));
    // The 12 rows from "Typ: " to the sixth value have left.
    EXPECT_EQ(ScreenRowText(1), Row("Wert 7:          12"));
    EXPECT_EQ(ScreenRowText(24), Row("Wert 30:         12"));
}

TEST(DeckerSheetTest, NameAndSkill) {
    struct Case {
        const char* name;
        DeckerRecord decker;
        // The long name wraps at column 80: "Name: " and 74 characters fill row 1, and the other
        // 53 go to row 2, moving the skill and the park row down by one. The skill follows its
        // label after one space, without alignment.
        std::vector<std::string> rows;
        int parkedRow;
    } cases[] = {
        {"a negative skill", MakeDecker("Kr\x94te", -128), {"Name: Kr\x94te", "Computer Skill: -128", ""}, 4},
        {"skill 0 and an empty name", MakeDecker("", 0), {"Name: ", "Computer Skill: 0", ""}, 4},
        {"a name of 127 characters is written whole",
         MakeDecker(std::string(127, 'n'), 9),
         {"Name: " + std::string(74, 'n'), std::string(53, 'n'), "Computer Skill: 9", ""},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawSheet(WriteDeckerSheet, c.decker);
        ExpectRows(c.rows);
        ExpectParkedAt(c.parkedRow);
    }
}

class ViewerVisitTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
    TempFolder folder;
};

TEST_F(ViewerVisitTest, EachViewerPicksShowsAndReturnsAfterAKey) {
    // The two hosts share a name but differ in their ratings, so "Sicherheit:   6" proves that the
    // second record was picked.
    WriteZvkFile("Hosts.zvk", JoinRecords({EncodeHostRecord(MakeHost({1, 2, 3, 4, 5}, {})),
                                           EncodeHostRecord(MakeHost({6, 7, 8, 9, 10}, {{3, "Alarm"}}))}));
    WriteZvkFile("Decks.zvk", EncodeDeckRecord(MakeDeck("Eisbrecher 7", {{60, "Speicher"}})));
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins", "Zwei"}));
    struct Case {
        const char* name;
        void (*show)();
        std::vector<std::string> rows;
        int parkedRow;
    } cases[] = {
        {"hosts", ShowHosts, {"Hostname: Konzernarchiv Nord", "Sicherheit:   6"}, 10},
        {"decks", ShowDecks, {"Typ: Eisbrecher 7", "MPCP:             8"}, 9},
        {"decker", ShowDecker, {"Name: Zwei", "Computer Skill: 1", ""}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the screen and script of the previous viewer; the files written above serve all
        // three cases.
        ResetScriptedTerminal();
        // Up on the first entry wraps to the last. The deck file has one record, so there the
        // highlight stays where it is.
        ScriptBytes(150, "\x1b[A");  // the last record
        ScriptBytes(150, "\r");
        ScriptBytes(150, SgrMouseMove(3, 40, 12));  // a move does not end the sheet
        ScriptBytes(150, "q");
        c.show();
        ExpectRows(c.rows);
        ExpectParkedAt(c.parkedRow);
        // The key is the last step, so an empty script shows that the sheet outlasted the mouse
        // move before it.
        EXPECT_EQ(ScriptStepsLeft(), 0);
        EXPECT_FALSE(KeyWaiting()) << "the key that ended the sheet was taken";
    }
}

// The sheet ends on the left button alone: both buttons held from the list
// into the sheet repeat as both, which is no click.
TEST_F(ViewerVisitTest, BothButtonsHeldIntoTheSheetDoNotEndIt) {
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins"}));
    // Right goes down before left and neither is released, so both buttons are still held when
    // Enter opens the sheet.
    ScriptBytes(150, SgrMousePress(2, 10, 2));
    ScriptBytes(150, SgrMousePress(0, 10, 2));
    ScriptBytes(150, "\r");
    // The long wait lets the held buttons repeat while the sheet is showing. If that repeat
    // counted as a click, "q" would be left in the script.
    ScriptBytes(1000, "q");
    ShowDecker();
    EXPECT_EQ(ScreenRowText(1), Row("Name: Eins"));
    EXPECT_EQ(ScriptStepsLeft(), 0) << "the sheet ended before its key came";
}

TEST_F(ViewerVisitTest, EscInTheListEndsTheVisitWithoutASheet) {
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins"}));
    ScriptBytes(150, "\x1b");
    ShowDecker();
    // Row 1 still holds the title of the list; a sheet would have put "Name: Eins" there.
    EXPECT_EQ(ScreenRowText(1), Row("Welcher Decker soll geladen werden?"));
    EXPECT_EQ(ScriptStepsLeft(), 0);
}

}  // namespace
