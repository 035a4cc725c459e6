// The three viewers seen through a real terminal: each test writes the zvk
// folder it needs with our zvk writer, runs the built binary in an 80x25 pty
// and walks menu -> list -> sheet -> main menu, or into a run-time stop.
// The main menu alone is menu_e2e_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"
#include "record_makers.h"
#include "zvk_writer/zvk_writer.h"

namespace {

// Pads numbers below ten to two digits, so 7 gives "Decker 07". The prefix "Decker " is seven
// characters long, which lets the scrolling tests read a number back with substr(7) and std::stoi;
// a change to the prefix must change those offsets too.
std::string DeckerName(int n) { return std::string("Decker ") + (n < 10 ? "0" : "") + std::to_string(n); }

// `count` deckers named "Decker 01" and on, each with its number as skill.
ZvkContents NumberedDeckers(int count) {
    ZvkContents contents;
    // The skill repeats the number so that a sheet reading "Computer Skill: 40" shows that record
    // 40 itself was loaded, not merely that its name was copied from the list.
    for (int n = 1; n <= count; ++n) contents.deckers.push_back(MakeDecker(DeckerName(n), n));
    return contents;
}

// Starts the program on `contents` and waits for its main menu.
void StartWith(OrnivadRun& run, const ZvkContents& contents) {
    // ASSERT_TRUE returns from the function it stands in, which is why the helpers that use it
    // return void.
    ASSERT_TRUE(WriteZvkFolder(run.folder.path, contents));
    StartAtMainMenu(run.session, run.folder.path);
}

// Chooses a main menu row with the arrow keys and Enter.
void ChooseByKeys(PtySession& session, int menuRow) {
    // The main menu opens with the highlight on row 3, so that row needs no Down and the loop does
    // not run for it. For row 5 it sends two Downs and sees the highlight on 4, then on 5. Waiting
    // after each key keeps Enter from being sent before the highlight has reached the wanted row.
    for (int row = 4; row <= menuRow; ++row) {
        SendKey(session, Key::Down);
        ASSERT_TRUE(WaitForHighlight(session, row)) << DescribeScreen(session);
    }
    SendKey(session, Key::Enter);
}

// Gives an empty string while no row is highlighted, so a caller polling between two repaints
// simply sees no match yet.
std::string HighlightedText(const PtySession& session) {
    const int row = HighlightedRow(session);
    return row > 0 ? RowText(session, row) : std::string();
}

// Waits for a name instead of a row number, which suits lists longer than the window: after a
// scroll the same record can stand on another row.
bool WaitForHighlightedText(PtySession& session, const std::string& text) {
    return WaitUntil(session, [&] { return HighlightedText(session) == text; });
}

// Waits until rows 1 to n of the screen are `rows` exactly and every row
// below is blank.
bool WaitForScreenRows(PtySession& session, const std::vector<std::string>& rows) {
    // The whole screen is compared anew on each poll, so a half-drawn picture, or a line left over
    // from the screen before, only delays the match. If it stays, the wait fails.
    return WaitUntil(session, [&] {
        for (int row = 1; row <= session.rows; ++row) {
            // Screen rows count from 1 and the vector from 0. With three expected rows, row 3 is
            // compared with rows[2] and row 4 onwards with the empty string.
            const std::string expected = row <= int(rows.size()) ? rows[row - 1] : "";
            if (RowText(session, row) != expected) return false;
        }
        return true;
    });
}

// A sheet in light grey on black, the parked cell a black blank at the start
// of `parkedRow`.
void ExpectSheetColours(const PtySession& session, int sheetRows, int parkedRow) {
    // Only the text rows are checked for light grey, since the parked cell below them has a colour
    // of its own.
    for (int row = 1; row <= sheetRows; ++row) {
        EXPECT_EQ(RowColour(session, row), kAnsiLightGrey) << "row " << row;
    }
    EXPECT_TRUE(BackgroundIsBlack(session, 25));
    // The callers pass the sheet's row count plus two, leaving one blank row between: a sheet of 2
    // rows parks at row 4, one of 13 at row 15. Glyph and foreground are checked separately
    // because a black blank looks like any other empty cell on a black screen.
    EXPECT_EQ(CellGlyph(session, 1, parkedRow), 0x20u);
    EXPECT_EQ(CellForeground(session, 1, parkedRow), kAnsiBlack) << "parked cell";
}

// After a sheet the main menu must be back with the highlight on View Hosts
// and must not have seen the key that ended the sheet: H from View Hosts
// wraps to Exeunt.
void ExpectBackAtMainMenuWithNoKeyLeft(PtySession& session) {
    ASSERT_TRUE(WaitForMainMenu(session, 3)) << DescribeScreen(session);
    // A Down left over from the sheet would put the highlight on row 4, from where H goes to row 3
    // and the wait for row 6 fails.
    SendBytes(session, "H");
    EXPECT_TRUE(WaitForHighlight(session, 6)) << DescribeScreen(session);
}

TEST(ViewerE2e, DeckerListSheetAndBackByAKey) {
    OrnivadRun run;
    ZvkContents contents;
    // Names are stored as code page 437 bytes but expected as UTF-8 on the screen, so the umlauts
    // check the conversion in both the list and the sheet. The skill of -1 checks that the stored
    // byte is read as signed.
    contents.deckers = {MakeDecker(Cp437FromUtf8("Kröte"), 4), MakeDecker(Cp437FromUtf8("Anfänger Bernd"), -1),
                        MakeDecker("Zahnrad", 0)};
    StartWith(run, contents);
    ChooseByKeys(run.session, kDeckerRow);

    ASSERT_TRUE(WaitForScreenRows(run.session,
                                  {"Welcher Decker soll geladen werden?", "", "Kröte", "Anfänger Bernd", "Zahnrad"}))
        << DescribeScreen(run.session);
    EXPECT_EQ(HighlightedRow(run.session), 3);
    EXPECT_EQ(RowColour(run.session, 1), kAnsiLightGrey);
    // Choosing the second record shows that the sheet follows the highlight and does not just load
    // the first one.
    SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, 4)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);

    ASSERT_TRUE(WaitForScreenRows(run.session, {"Name: Anfänger Bernd", "Computer Skill: -1"}))
        << DescribeScreen(run.session);
    // Two sheet rows, so the parked cell is on row 4.
    ExpectSheetColours(run.session, 2, 4);

    // A move without a button leaves the sheet; the arrow key after it ends
    // it as one keystroke.
    SendMouseMove(run.session, 30, 10);
    SendKey(run.session, Key::Down);
    ExpectBackAtMainMenuWithNoKeyLeft(run.session);
}

TEST(ViewerE2e, DeckSheetLinesValuesUpUnderTheRatingsAndSkipsUnusedSlots) {
    OrnivadRun run;
    DeckRecord deck;
    deck.type = Cp437Text("Eisbrecher 7");
    deck.mpcp = 8;
    deck.bod = -12;
    deck.evasion = 5;
    deck.masking = 100;
    deck.sensor = -128;
    // Slots named "x" count as unused. Filling them all first keeps the ones that the table below
    // does not reach off the sheet.
    for (Text& name : deck.valueNames) name = MakeText("x");
    // The names probe the skip rule and the alignment. "x" and "Computerfertigkeit des Deckers"
    // are left out, the latter despite its value 5, while "X", "x " and the name ending in "z" are
    // near misses that must appear, as must the empty name. Values end in column 19 as long as a
    // blank still fits after the colon: 15 characters with 5 end there, but 16 characters with -5
    // run on to column 20.
    const struct {
        const char* name;
        int value;
    } slots[] = {
        {"Speicher", 60},
        {"x", 0},                               // skipped
        {"Computerfertigkeit des Deckers", 5},  // skipped
        {"X", 1},
        {"x ", 2},
        {"Ladegeschwindig", 5},    // 15 characters
        {"Ladegeschwindigk", -5},  // 16 characters
        {"", 7},
        {"Computerfertigkeit des Deckerz", 3},  // 30 characters
    };
    int slot = 0;
    for (const auto& s : slots) {
        deck.valueNames[slot] = Cp437Text(s.name);
        // Values are single signed bytes, from -128 to 127; the table holds int, so the narrowing
        // is spelled out.
        deck.values[slot] = static_cast<int8_t>(s.value);
        ++slot;
    }
    // A second deck placed first puts the one under test on row 4, so the click has to be turned
    // into the right record and not just open the top one.
    DeckRecord other;
    other.type = Cp437Text("Grauwolf");
    ZvkContents contents;
    contents.decks = {other, deck};
    StartWith(run, contents);
    ChooseByKeys(run.session, kDecksRow);

    ASSERT_TRUE(WaitForScreenRows(run.session, {"Welches Deck soll geladen werden?", "", "Grauwolf", "Eisbrecher 7"}))
        << DescribeScreen(run.session);
    // One click both selects and opens: no Enter follows, although the click is not on the first
    // row of the list.
    SendLeftClick(run.session, 5, 4);

    // Columns:  1        10        20
    //           |        |         |
    ASSERT_TRUE(WaitForScreenRows(run.session,
                                  {
                                      "Typ: Eisbrecher 7",
                                      "MPCP:             8",
                                      "Bod:            -12",
                                      "Ausweichen:       5",
                                      "Maske:          100",
                                      "Sensor:        -128",
                                      "Speicher:        60",
                                      "X:                1",
                                      "x :               2",
                                      "Ladegeschwindig:  5",
                                      "Ladegeschwindigk: -5",
                                      ":                 7",
                                      "Computerfertigkeit des Deckerz: 3",
                                  }))
        << DescribeScreen(run.session);
    // Thirteen rows: the type, five ratings and the seven of nine table slots that are not
    // skipped.
    ExpectSheetColours(run.session, 13, 15);

    // Here a click ends the sheet, where the decker test uses a key; it must not act on the main
    // menu either.
    SendLeftClick(run.session, 40, 20);
    ExpectBackAtMainMenuWithNoKeyLeft(run.session);
}

TEST(ViewerE2e, HostSheetShowsRatingsInItsOrderAndOnlyTheUsedThresholds) {
    OrnivadRun run;
    HostRecord host;
    host.name = Cp437Text("Börsenknoten Frankfurt");
    // The ratings all differ, so two swapped lines on the sheet would show. They are set here in
    // another order than the sheet prints them, where Index comes before Kontrolle. Values end in
    // column 15, except that -128 after "Sicherheit:" needs column 16 to keep its blank.
    host.security = -128;
    host.access = 9;
    host.control = 8;
    host.files = 10;
    host.index = -6;
    // Thresholds of 0 and 127 stay off the sheet. Their neighbours -1 and 126 and the lowest value
    // -128 must be shown, so neither a test for positive values nor one for a large limit would
    // pass. An empty name does not hide its threshold: that row shows just "-128".
    const struct {
        const char* name;
        int value;
    } thresholds[] = {
        {"Passiver Alarm", 3},   {"frei", 0}, {"unbenutzt", 127},
        {"Wartungsfenster", -1}, {"", -128},  {"Gegenmaßnahme", 126},
    };
    int i = 0;
    for (const auto& t : thresholds) {
        host.thresholdNames[i] = Cp437Text(t.name);
        host.thresholds[i] = static_cast<int8_t>(t.value);
        ++i;
    }
    ZvkContents contents;
    contents.hosts = {host};
    StartWith(run, contents);
    // This choice is made with the mouse, so the test also covers a click on the main menu leading
    // into a list.
    SendLeftClick(run.session, 3, kHostsRow);

    ASSERT_TRUE(WaitForScreenRows(run.session, {"Welcher Host soll geladen werden?", "", "Börsenknoten Frankfurt"}))
        << DescribeScreen(run.session);
    EXPECT_EQ(HighlightedRow(run.session), 3);
    SendKey(run.session, Key::Enter);

    // Columns:  1        10   15
    //           |        |    |
    ASSERT_TRUE(WaitForScreenRows(run.session,
                                  {
                                      "Hostname: Börsenknoten Frankfurt",
                                      "Sicherheit: -128",
                                      "Zugang:       9",
                                      "Index:       -6",
                                      "Kontrolle:    8",
                                      "Datei:       10",
                                      "Schwellenwerte:",
                                      "3 Passiver Alarm",
                                      "-1 Wartungsfenster",
                                      "-128",
                                      "126 Gegenmaßnahme",
                                  }))
        << DescribeScreen(run.session);
    // Seven fixed rows, counting the heading "Schwellenwerte:", and four used thresholds make
    // eleven.
    ExpectSheetColours(run.session, 11, 13);

    SendBytes(run.session, "x");
    ExpectBackAtMainMenuWithNoKeyLeft(run.session);
}

TEST(ViewerE2e, FailedFileOperationsStopWithTheirCodeOnStandardOutput) {
    struct Case {
        const char* what;
        int menuRow;
        bool makeFolder;
        const char* fileName;  // nullptr: no file
        size_t fileSize;
        int code;
    };
    // A missing folder gives code 3, a missing file in an existing folder 2, and a file whose size
    // is not a whole number of records 100. The decker file has 2 * 129 + 60 = 318 bytes: two full
    // records and 60 bytes of a third. The decks case does have a Hosts.zvk, so its stop is down
    // to the absent Decks.zvk.
    const Case cases[] = {
        {"hosts without a zvk folder", kHostsRow, false, nullptr, 0, 3},
        {"decks without Decks.zvk", kDecksRow, true, "Hosts.zvk", 7865, 2},
        {"decker file with a part-record at its end", kDeckerRow, true, "Decker.zvk", 2 * 129 + 60, 100},
        {"hosts file one byte short", kHostsRow, true, "Hosts.zvk", 7864, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrnivadRun run;
        // The folder is built by hand because StartWith would write a complete one, which these
        // cases must not have.
        if (c.makeFolder) std::filesystem::create_directory(run.folder.path + "/zvk");
        if (c.fileName != nullptr) {
            ASSERT_TRUE(WriteFileBytes(run.folder.path + "/zvk/" + c.fileName, RecordBytes(c.fileSize, 'A')));
        }
        ASSERT_TRUE(StartOrnivad(run.session, run.folder.path));
        // The main menu must come up even with the files missing or cut short; the stop comes only
        // once a viewer is chosen.
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
        ChooseByKeys(run.session, c.menuRow);

        const ExitResult result = WaitForExit(run.session);
        ASSERT_TRUE(result.ended) << DescribeScreen(run.session);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, c.code);
        char expected[8];
        // The code is printed with three digits, so 3 is expected as "003" and 100 as it is.
        std::snprintf(expected, sizeof expected, "%03d", c.code);
        const std::string out = ReadStandardOutput(run.session);
        // The address is not fixed, so any two groups of four upper-case hex digits will do.
        // regex_match has to cover the whole text, which means that nothing else may stand on
        // standard output and that the line must end in CR LF.
        EXPECT_TRUE(std::regex_match(
            out, std::regex(std::string("Runtime error ") + expected + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
            << "stdout: " << out;
        EXPECT_NE(ReadStandardError(run.session).find("zvk"), std::string::npos)
            << "stderr names the path: " << ReadStandardError(run.session);
        // This matters most for the decker file, whose first two records are complete: they must
        // not be offered before the broken end is noticed.
        EXPECT_EQ(run.session.rawOutput.find("soll geladen werden?"), std::string::npos)
            << "the list must not be shown";
        ExpectTerminalRestored(run.session);
    }
}

TEST(ViewerE2e, ALongListWrapsToItsLastRecordWhichCanBeChosen) {
    OrnivadRun run;
    StartWith(run, NumberedDeckers(40));
    ChooseByKeys(run.session, kDeckerRow);
    ASSERT_TRUE(WaitForRowText(run.session, 1, "Welcher Decker soll geladen werden?")) << DescribeScreen(run.session);
    ASSERT_TRUE(WaitForHighlightedText(run.session, "Decker 01")) << DescribeScreen(run.session);
    EXPECT_EQ(HighlightedRow(run.session), 3);
    EXPECT_EQ(RowText(run.session, 2), "");
    // The window has 18 name rows, 3 to 20, so the first page ends with record 18 and row 21 is
    // left for the position.
    EXPECT_EQ(RowText(run.session, 20), "Decker 18");
    EXPECT_EQ(RowText(run.session, 21), "1/40") << "the position shows that more names follow";

    // Up on the first record wraps to the last. Without scrolling, record 40 would need row 42, so
    // the window has to move.
    SendKey(run.session, Key::Up);
    ASSERT_TRUE(WaitForHighlightedText(run.session, "Decker 40")) << DescribeScreen(run.session);
    const int row = HighlightedRow(run.session);
    // Where in the window the last record lands is left open; it must only be on one of the name
    // rows, with the question and the position still in place.
    EXPECT_GE(row, 3);
    EXPECT_LE(row, 20);
    EXPECT_EQ(RowText(run.session, 1), "Welcher Decker soll geladen werden?");
    EXPECT_EQ(RowText(run.session, 21), "40/40");
    SendKey(run.session, Key::Enter);
    EXPECT_TRUE(WaitForScreenRows(run.session, {"Name: Decker 40", "Computer Skill: 40"}))
        << DescribeScreen(run.session);
}

TEST(ViewerE2e, ALongListScrollsDownAndAClickChoosesTheNameShownOnItsRow) {
    OrnivadRun run;
    StartWith(run, NumberedDeckers(20));
    ChooseByKeys(run.session, kDeckerRow);
    ASSERT_TRUE(WaitForHighlightedText(run.session, "Decker 01")) << DescribeScreen(run.session);
    // Capital P moves down in one key code (an arrow takes two passes); six
    // at a time stay well inside the keyboard buffer.
    for (const char* name : {"Decker 07", "Decker 13", "Decker 19"}) {
        // Six steps each take the highlight from 01 to 07, 13 and 19. The last one passes the 18
        // names that fit, so it forces a scroll. Waiting for each name lets the program use up the
        // keys before more are sent.
        SendBytes(run.session, "PPPPPP");
        ASSERT_TRUE(WaitForHighlightedText(run.session, name)) << DescribeScreen(run.session);
    }
    const int row = HighlightedRow(run.session);
    EXPECT_GE(row, 3);
    EXPECT_LE(row, 20);
    EXPECT_NE(RowText(run.session, 3), "Decker 01") << "the window has scrolled";
    // How far the window has scrolled is not fixed, so the expected record is read from the screen
    // just before the click.
    const std::string shownOnRow5 = RowText(run.session, 5);
    // rfind with position 0 tests for a prefix. It must hold before std::stoi reads the rest,
    // which would throw on a row without a number.
    ASSERT_EQ(shownOnRow5.rfind("Decker ", 0), 0u) << DescribeScreen(run.session);
    SendLeftClick(run.session, 2, 5);
    // std::stoi drops the leading zero: a row showing "Decker 04" must open a sheet with "Computer
    // Skill: 4".
    EXPECT_TRUE(WaitForScreenRows(
        run.session, {"Name: " + shownOnRow5, "Computer Skill: " + std::to_string(std::stoi(shownOnRow5.substr(7)))}))
        << DescribeScreen(run.session);
}

TEST(ViewerE2e, TheWheelScrollsALongListAndTheNamesStayInOrder) {
    OrnivadRun run;
    StartWith(run, NumberedDeckers(30));
    ChooseByKeys(run.session, kDeckerRow);
    ASSERT_TRUE(WaitForHighlightedText(run.session, "Decker 01")) << DescribeScreen(run.session);
    SendMouseReport(run.session, 65, 40, 25);  // wheel down, below the list
    // The number of names that one wheel step moves is left open; the test only needs the first
    // name to have gone.
    ASSERT_TRUE(WaitUntil(run.session, [&] { return RowText(run.session, 3) != "Decker 01"; }))
        << DescribeScreen(run.session);
    const int top = std::stoi(RowText(run.session, 3).substr(7));
    // Counts on from whatever name is now on top: with "Decker 04" on row 3, row 20 must show
    // "Decker 21". A skipped, doubled or stale row breaks the run.
    for (int row = 3; row <= 20; ++row) EXPECT_EQ(RowText(run.session, row), DeckerName(top + row - 3));
    SendMouseReport(run.session, 64, 40, 25);  // wheel up
    EXPECT_TRUE(WaitForRowText(run.session, 3, "Decker 01")) << DescribeScreen(run.session);
}

TEST(ViewerE2e, EighteenRecordsFillTheListWithNothingAdded) {
    OrnivadRun run;
    StartWith(run, NumberedDeckers(18));
    ChooseByKeys(run.session, kDeckerRow);
    std::vector<std::string> rows = {"Welcher Decker soll geladen werden?", ""};
    for (int n = 1; n <= 18; ++n) rows.push_back(DeckerName(n));
    // Eighteen is the largest list that fits, so row 21 must be blank here; WaitForScreenRows
    // would fail on a position such as "1/18".
    ASSERT_TRUE(WaitForScreenRows(run.session, rows)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Up);
    // With no scrolling, wrapping upwards lands on row 20, the last name row.
    ASSERT_TRUE(WaitForHighlight(run.session, 20)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    EXPECT_TRUE(WaitForScreenRows(run.session, {"Name: Decker 18", "Computer Skill: 18"}))
        << DescribeScreen(run.session);
}

TEST(ViewerE2e, ControlCEndsTheProgramWhileAListOrASheetWaits) {
    // Each pass needs a program of its own, because the key under test ends it.
    for (bool onSheet : {false, true}) {
        SCOPED_TRACE(onSheet ? "sheet" : "list");
        OrnivadRun run;
        StartWith(run, NumberedDeckers(2));
        ChooseByKeys(run.session, kDeckerRow);
        ASSERT_TRUE(WaitForHighlightedText(run.session, "Decker 01")) << DescribeScreen(run.session);
        if (onSheet) {
            SendKey(run.session, Key::Enter);
            ASSERT_TRUE(WaitForRowText(run.session, 1, "Name: Decker 01")) << DescribeScreen(run.session);
        }
        // The byte is typed into the terminal like any other key, not delivered with SendSignal,
        // so this covers the way the program treats Ctrl-C as input.
        SendBytes(run.session, "\x03");
        const ExitResult result = WaitForExit(run.session);
        ASSERT_TRUE(result.ended) << DescribeScreen(run.session);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 255);
        ExpectTerminalRestored(run.session);
    }
}

// The demo folder that make-demo-data writes, as a new user first sees it.
TEST(ViewerE2e, TheDemoDataShowsASheetInEachViewer) {
    OrnivadRun run;
    // The tool is looked for beside the program's binary, so both have to be built into the same
    // directory.
    const std::string maker = std::filesystem::path(ORNIVAD_BINARY).parent_path() / "make-demo-data";
    ASSERT_EQ(std::system((maker + " " + run.folder.path + " >/dev/null").c_str()), 0);
    ASSERT_TRUE(StartOrnivad(run.session, run.folder.path));
    const struct {
        int menuRow;
        const char* question;
        const char* sheetLabel;
    } visits[] = {
        {kHostsRow, "Welcher Host soll geladen werden?", "Hostname: "},
        {kDecksRow, "Welches Deck soll geladen werden?", "Typ: "},
        {kDeckerRow, "Welcher Decker soll geladen werden?", "Name: "},
    };
    // The three visits share one session, so each also checks that the viewer before it left a
    // working main menu with the highlight back on row 3, from which ChooseByKeys counts.
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.question);
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
        ChooseByKeys(run.session, visit.menuRow);
        ASSERT_TRUE(WaitForRowText(run.session, 1, visit.question)) << DescribeScreen(run.session);
        ASSERT_TRUE(WaitForHighlight(run.session, 3)) << DescribeScreen(run.session);
        // The demo names are not repeated here: the first one is read from the list and must come
        // back behind the sheet's label, so the demo data can change without touching this test.
        const std::string first = RowText(run.session, 3);
        SendKey(run.session, Key::Enter);
        ASSERT_TRUE(WaitForRowText(run.session, 1, visit.sheetLabel + first)) << DescribeScreen(run.session);
        SendKey(run.session, Key::Escape);
    }
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
}

TEST(ViewerE2e, ControlBytesInANameShowAsGlyphsAndChangeNothingElse) {
    OrnivadRun run;
    ZvkContents contents;
    DeckerRecord evil;
    // The literal is split before "Ende" because a \x escape takes in every hex digit that
    // follows, and E is one; joined up, \x07 and the E would be read as a single character.
    evil.name = MakeText(
        "\x1b[2J\x1b[31mRot\x07\x1b]0;Titel\x07"
        "Ende");
    evil.computerSkill = 1;
    // The plain record after it shows whether a colour or a clear from the first name spills over
    // to the next row.
    contents.deckers = {evil, MakeDecker("Normal", 2)};
    StartWith(run, contents);
    // Remembers where the output stood at the main menu, so that sequences sent while starting up
    // are not blamed on the name.
    const size_t menuShownAt = run.session.rawOutput.size();
    ChooseByKeys(run.session, kDeckerRow);

    // ESC is code page 437's left arrow, BEL its bullet.
    const std::string shown = "\u2190[2J\u2190[31mRot\u2022\u2190]0;Titel\u2022Ende";
    ASSERT_TRUE(WaitForScreenRows(run.session, {"Welcher Decker soll geladen werden?", "", shown, "Normal"}))
        << DescribeScreen(run.session);
    EXPECT_EQ(HighlightedRow(run.session), 3);
    // Had the name's [31m been obeyed, the text after it could have turned red.
    EXPECT_EQ(RowColour(run.session, 4), kAnsiLightGrey);
    SendKey(run.session, Key::Enter);
    ASSERT_TRUE(WaitForScreenRows(run.session, {"Name: " + shown, "Computer Skill: 1"})) << DescribeScreen(run.session);
    EXPECT_EQ(RowColour(run.session, 1), kAnsiLightGrey);

    // The screen alone could hide a sequence that was obeyed and then painted over, so the raw
    // bytes sent since the menu are searched as well.
    const std::string later = run.session.rawOutput.substr(menuShownAt);
    EXPECT_EQ(later.find('\x07'), std::string::npos) << "a BEL reached the terminal";
    EXPECT_EQ(later.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(later.find("\x1b]"), std::string::npos) << "an OSC reached the terminal";
    // The emulator's state is the last check: no title was set, and the cursor is still hidden on
    // the alternate screen.
    EXPECT_FALSE(run.session.modes.titleSet);
    EXPECT_FALSE(run.session.modes.cursorVisible);
    EXPECT_TRUE(run.session.modes.altScreen);
}

}  // namespace
