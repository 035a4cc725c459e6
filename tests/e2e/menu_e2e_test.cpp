// The main menu seen through a real terminal: the built binary runs in an
// 80x25 pty and libvterm shows what the user would see. Covers the texts and
// colours, the keys and the mouse, every way out and the terminal given back.
// The viewers behind the menu are viewer_e2e_test.cpp.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"

namespace {

// Walks the whole grid by 1-based row and column, up to the session's own size. A total rather
// than a yes or no lets the mouse tests tell a mark that moved (1) from one drawn anew with the
// old one left behind (2).
int CountOnScreen(const PtySession& session, uint32_t glyph) {
    int count = 0;
    for (int row = 1; row <= session.rows; ++row) {
        for (int column = 1; column <= session.columns; ++column) {
            if (CellGlyph(session, column, row) == glyph) ++count;
        }
    }
    return count;
}

// A row is blank when RowText gives an empty string. The size tests rely on this number: the
// notice leaves exactly 1 such row, while the menu has several, so 1 cannot be met while the menu
// is still up.
int CountNonBlankRows(const PtySession& session) {
    int count = 0;
    for (int row = 1; row <= session.rows; ++row) count += RowText(session, row).empty() ? 0 : 1;
    return count;
}

// Fixes the starting state that the other tests build on: the title on row 1, the choices on rows
// 3 to 6, and the highlight, which is the red row, on row 3.
TEST(MainMenuE2e, FirstScreenShowsTheMenuInItsColoursOnABlackScreen) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    const PtySession& s = run.session;

    for (int row = 1; row <= 6; ++row) EXPECT_EQ(RowText(s, row), kMainMenuRows[row - 1]);
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(RowText(s, row), "") << "row " << row;
    EXPECT_EQ(RowColour(s, 1), kAnsiLightGrey);
    EXPECT_EQ(RowColour(s, 3), kAnsiRed);
    // With row 3 red, the other choices must be grey, so that exactly one of them looks chosen.
    for (int row : {4, 5, 6}) EXPECT_EQ(RowColour(s, row), kAnsiLightGrey) << "row " << row;
    EXPECT_TRUE(BackgroundIsBlack(s, 25));
    EXPECT_EQ(CountOnScreen(s, kPointerMark), 0) << "line 1 is written over the first mark";
    // Black on a black screen keeps whatever stands in this cell out of sight. The mouse test
    // below comes back to the same cell, column 1 of row 8.
    EXPECT_EQ(CellForeground(s, 1, 8), kAnsiBlack) << "the parked cell, one empty row below Exeunt";

    EXPECT_FALSE(s.modes.cursorVisible);
    EXPECT_TRUE(s.modes.altScreen);
    EXPECT_EQ(s.modes.mouse, MouseMode::Move) << "moves without a button must be reported";
    // Looks at the bytes sent, where the last change of mode 1006 must have been to switch it on.
    EXPECT_EQ(LastPrivateModeSetting(s.rawOutput, 1006), 1) << "SGR mouse reports";
}

// All steps share one session, so each expected row follows from the one before: 3, then 4, 5, 6,
// round to 3, back round to 6, then 5, 4, 4 and 3. A step put in or taken out shifts the rows of
// those after it.
TEST(MainMenuE2e, KeysMoveTheHighlightAndWrapAround) {
    struct Step {
        const char* what;
        std::string bytes;  // empty: `key` instead
        Key key;
        int highlight;
    };
    // "p H" shows why the order matters: it starts on row 5 and must end on 4. Had p moved down as
    // P does, the highlight would have gone to 6 and H would have brought it back only to 5.
    const Step steps[] = {
        {"Down", "", Key::Down, 4},
        {"capital P", "P", Key::Down, 5},
        {"Down to Exeunt", "", Key::Down, 6},
        {"Down on Exeunt wraps", "", Key::Down, 3},
        {"Up on View Hosts wraps", "", Key::Up, 6},
        {"capital H", "H", Key::Up, 5},
        // Lower-case p and a space only redraw: the H after them shows where
        // the highlight stood.
        {"p, space, then H", "p H", Key::Up, 4},
        {"h only redraws", "h", Key::Up, 4},
        {"Up", "", Key::Up, 3},
    };
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // In the rows that give bytes, the key is only a filler for the aggregate and is not sent.
        if (step.bytes.empty()) {
            SendKey(run.session, step.key);
        } else {
            SendBytes(run.session, step.bytes);
        }
        ASSERT_TRUE(WaitForHighlight(run.session, step.highlight)) << DescribeScreen(run.session);
        // Moving the highlight may change colours only; the texts stay as they are, on the
        // wrap-around too.
        for (int row = 1; row <= 6; ++row) EXPECT_EQ(RowText(run.session, row), kMainMenuRows[row - 1]);
    }
}

TEST(MainMenuE2e, UpAndDownInTheirOtherCommonFormsMoveTheHighlight) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    SendBytes(run.session, "\x1bOB");  // Down as a terminal in application mode sends it
    ASSERT_TRUE(WaitForHighlight(run.session, 4)) << DescribeScreen(run.session);
    SendBytes(run.session, "\x1b[B");  // and in normal mode
    ASSERT_TRUE(WaitForHighlight(run.session, 5)) << DescribeScreen(run.session);
    SendBytes(run.session, "\x1b[A");
    ASSERT_TRUE(WaitForHighlight(run.session, 4)) << DescribeScreen(run.session);
}

TEST(MainMenuE2e, EscShowsTheMenuAgainWithTheHighlightOnViewHosts) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    // Up from row 3 wraps to 6. Leaving the first choice beforehand is what lets row 3 after Esc
    // prove a reset and not merely an unchanged screen.
    SendKey(run.session, Key::Up);
    ASSERT_TRUE(WaitForHighlight(run.session, 6));
    SendKey(run.session, Key::Escape);
    // Waiting here also keeps Esc apart from the Down that follows: arrow keys begin with the same
    // escape byte.
    EXPECT_TRUE(WaitForMainMenu(run.session, 3)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Down);
    EXPECT_TRUE(WaitForHighlight(run.session, 4)) << "the menu still takes keys after Esc";
}

// The highlight follows the mouse row held within 3 to 6: row 1 gives 3, row 5 gives 5 and row 15
// gives 6. The mark itself is not clamped and stands at the reported cell.
TEST(MainMenuE2e, PointerMarkStandsAtTheMouseCellAndTheHighlightOnItsRowClamped) {
    struct Case {
        const char* what;
        int column, row;  // 1-based, as in the report
        int highlight;
        bool markShown;
        // These defaults read the members declared before them, so they must stay after column and
        // row. Only a case whose mark is seen elsewhere has to spell them out.
        int markColumn = column, markRow = row;  // where the mark is seen
    };
    const Case cases[] = {
        {"right of View Decks", 20, 4, 4, true},
        {"on the title row", 30, 1, 3, true},
        {"on the empty row", 1, 2, 3, true},
        {"right of View Decker", 12, 5, 5, true},
        {"below Exeunt", 40, 15, 6, true},
        // Writing the last cell wraps the cursor off row 25, which scrolls the
        // screen up a line before the menu is written: the mark is seen a row up.
        {"bottom right corner", 80, 25, 6, true, 80, 24},
        {"left of the corner", 79, 25, 6, true},
        {"top left, under the title", 1, 1, 3, false},
        {"the parked cell", 1, 8, 6, false},
    };
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendMouseMove(run.session, c.column, c.row);
        // Highlight, mark and count are tested together because output arrives piecemeal and one
        // of them may already hold from the case before. From "below Exeunt" to the corner, for
        // example, the highlight stays on 6 and only the mark tells that the move was handled.
        ASSERT_TRUE(WaitUntil(run.session, [&] {
            // Comparing with markShown makes one condition serve both ways: for the last two cases
            // the cell must not hold the mark and the whole screen must have none.
            return HighlightedRow(run.session) == c.highlight &&
                   (CellGlyph(run.session, c.markColumn, c.markRow) == kPointerMark) == c.markShown &&
                   CountOnScreen(run.session, kPointerMark) == (c.markShown ? 1 : 0);
        })) << DescribeScreen(run.session);
        if (c.markShown) {
            // The mark keeps its grey even on the highlighted row, as at column 20 of row 4, where
            // the text beside it is red.
            EXPECT_EQ(CellForeground(run.session, c.markColumn, c.markRow), kAnsiLightGrey);
        }
        for (int row = 1; row <= 6; ++row) {
            const std::string text = RowText(run.session, row);
            // Only the start of the row is compared, since the mark may stand to the right of the
            // text and so be part of what RowText returns. For the empty row 2 this compares two
            // empty strings.
            EXPECT_EQ(text.substr(0, std::string(kMainMenuRows[row - 1]).size()), kMainMenuRows[row - 1]);
        }
    }
}

TEST(MainMenuE2e, AKeyAfterAMoveSendsThePointerMarkBackUnderTheTitle) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    SendMouseMove(run.session, 40, 15);
    ASSERT_TRUE(WaitUntil(run.session, [&] { return CellGlyph(run.session, 40, 15) == kPointerMark; }))
        << DescribeScreen(run.session);
    // A lower-case p only redraws, so the mark's return is seen without the highlight moving as
    // well.
    SendBytes(run.session, "p");
    EXPECT_TRUE(WaitUntil(run.session, [&] { return CountOnScreen(run.session, kPointerMark) == 0; }))
        << DescribeScreen(run.session);
    // The title must be whole again: it is written over the mark's first cell.
    EXPECT_EQ(RowText(run.session, 1), "Ornivad");
}

// A press below the menu is clamped to row 6 like a move, but must not count as choosing Exeunt,
// which would end the program. The title row behaves differently: a press there does choose, as a
// later test shows.
TEST(MainMenuE2e, LeftPressBelowExeuntOnlyMovesTheHighlight) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    SendLeftPress(run.session, 10, 12);
    SendLeftRelease(run.session, 10, 12);
    ASSERT_TRUE(WaitForHighlight(run.session, 6)) << DescribeScreen(run.session);
    // Still in the menu: Up moves the highlight.
    SendKey(run.session, Key::Up);
    EXPECT_TRUE(WaitForHighlight(run.session, 5)) << DescribeScreen(run.session);
    // A short wait of 50 ms is enough here, as the Up before it has already been answered by the
    // menu.
    EXPECT_FALSE(WaitForExit(run.session, 50).ended);
}

TEST(MainMenuE2e, RightPressOnExeuntDoesNotChoose) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    // The arguments are button, column, row and pressed: button 2 is the right one in the mouse
    // protocol, and the cell lies on the text of Exeunt.
    SendMouseReport(run.session, 2, 3, 6, true);
    SendMouseReport(run.session, 2, 3, 6, false);
    ASSERT_TRUE(WaitForHighlight(run.session, 6)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Down);
    // The wrap from 6 to 3 shows that the menu is still running and that the right press moved the
    // highlight without choosing.
    EXPECT_TRUE(WaitForHighlight(run.session, 3)) << DescribeScreen(run.session);
}

TEST(MainMenuE2e, LeftPressOnTheTitleRowChoosesViewHosts) {
    OrnivadRun run;
    std::filesystem::create_directory(run.folder.path + "/zvk");
    // The unnamed stream creates the file and closes it at the end of the statement, so it is in
    // place before the program starts.
    std::ofstream(run.folder.path + "/zvk/Hosts.zvk");  // an empty hosts file
    StartAtMainMenu(run.session, run.folder.path);
    // Row 1 is clamped to row 3, and here the press also chooses that row, so the host list opens.
    SendLeftPress(run.session, 4, 1);
    SendLeftRelease(run.session, 4, 1);
    ASSERT_TRUE(WaitForRowText(run.session, 1, "Welcher Host soll geladen werden?")) << DescribeScreen(run.session);
    SendKey(run.session, Key::Escape);
    EXPECT_TRUE(WaitForMainMenu(run.session, 3)) << DescribeScreen(run.session);
}

TEST(MainMenuE2e, ExeuntEndsWithStatusZeroNothingOnStandardOutputAndTheTerminalGivenBack) {
    struct Case {
        const char* what;
        bool byMouse;
    };
    // Either way ends the program, so each gets a run and a folder of its own.
    for (const Case c : {Case{"Enter", false}, Case{"left press", true}}) {
        SCOPED_TRACE(c.what);
        OrnivadRun run;
        StartAtMainMenu(run.session, run.folder.path);
        if (c.byMouse) {
            SendLeftPress(run.session, 2, 6);
            SendLeftRelease(run.session, 2, 6);
        } else {
            // One Up reaches Exeunt by wrapping from 3 to 6. The wait makes sure that Enter falls
            // on it and not on View Hosts.
            SendKey(run.session, Key::Up);
            ASSERT_TRUE(WaitForHighlight(run.session, 6));
            SendKey(run.session, Key::Enter);
        }
        ExpectEndedWith(run.session, 0);
        EXPECT_EQ(ReadStandardOutput(run.session), "");
        ExpectTerminalRestored(run.session);
    }
}

TEST(MainMenuE2e, ControlCEndsWithStatus255AndTheTerminalGivenBack) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    SendBytes(run.session, "\x03");  // the line discipline turns it into SIGINT
    // Ctrl-C has a status of its own: 255, not the 128 + 2 = 130 that the rule for SIGTERM and
    // SIGHUP would give for SIGINT.
    ExpectEndedWith(run.session, 255);
    EXPECT_EQ(ReadStandardOutput(run.session), "^C\r\n") << "written where the shell's screen is given back";
    ExpectTerminalRestored(run.session);
}

// On the console Ctrl-\ is a key like any other (code 28): the terminal's
// quit character is off while the program runs, and comes back after it.
TEST(MainMenuE2e, ControlBackslashIsAKeyNotAQuit) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    EXPECT_EQ(LastPrivateModeSetting(run.session.rawOutput, 1), 1) << "the keypad transmits as its entry says";
    // Byte 0x1c is code 28. With the quit character in force the line discipline would turn it
    // into SIGQUIT and the program would never read it.
    SendBytes(run.session, "\x1c");
    EXPECT_FALSE(WaitForExit(run.session, 300).ended) << "Ctrl-\\ ended the program";
    SendKey(run.session, Key::Up);
    EXPECT_TRUE(WaitForHighlight(run.session, 6)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    ExpectEndedWith(run.session, 0);
    ExpectTerminalRestored(run.session);
}

// Our pty has no job-control shell, so the kernel discards the stop itself
// (the program's process group is orphaned) and the program goes on at once,
// as after a resume: the terminal must have been given back and taken again.
TEST(MainMenuE2e, ControlZGivesTheTerminalBackAndTheMenuIsRedrawnOnResume) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    // Row 4 differs from the starting row, so finding it again after the resume shows that the
    // state was kept and the menu not started afresh.
    SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, 4));
    const size_t before = run.session.rawOutput.size();
    SendBytes(run.session, "\x1a");
    // The title and the highlight on 4 were there before Ctrl-Z too. Only the 1049 check, made on
    // the bytes sent since then, tells that the alternate screen has been entered again.
    ASSERT_TRUE(WaitUntil(run.session, [&] {
        const std::string later = run.session.rawOutput.substr(before);
        return LastPrivateModeSetting(later, 1049) == 1 && HighlightedRow(run.session) == 4 &&
               RowText(run.session, 1) == "Ornivad";
    })) << DescribeScreen(run.session);
    const std::string later = run.session.rawOutput.substr(before);
    const size_t left = later.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the alternate screen was not left on suspend";
    // Cuts the output at the point where the alternate screen is left. Mouse reporting must go off
    // and the cursor come back before that point; looking at all the later output would find the
    // settings made again on resume.
    const std::string suspend = later.substr(0, left);
    EXPECT_EQ(LastPrivateModeSetting(suspend, 1003), 0) << "mouse reporting left on while suspended";
    EXPECT_EQ(LastPrivateModeSetting(suspend, 25), 1) << "cursor left hidden while suspended";
    EXPECT_TRUE(run.session.modes.altScreen);
    EXPECT_FALSE(run.session.modes.cursorVisible);
    EXPECT_EQ(run.session.modes.mouse, MouseMode::Move);
    EXPECT_TRUE(WaitForMainMenu(run.session, 4)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Down);
    EXPECT_TRUE(WaitForHighlight(run.session, 5)) << DescribeScreen(run.session);
}

TEST(MainMenuE2e, TerminationSignalsEndWithTheTerminalGivenBack) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        OrnivadRun run;
        StartAtMainMenu(run.session, run.folder.path);
        SendSignal(run.session, signal);
        const ExitResult result = WaitForExit(run.session);
        ASSERT_TRUE(result.ended);
        // SIGTERM (15) gives 143 and SIGHUP (1) gives 129.
        EXPECT_EQ(result.status, 128 + signal);
        ExpectTerminalRestored(run.session);
    }
}

// Closing the master side hangs up the terminal, which the program gets as SIGHUP; it must still
// exit by itself with 129. There is no check of a restored terminal, as none is left to restore.
TEST(MainMenuE2e, ATerminalThatGoesAwayEndsTheProgram) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    CloseMaster(run.session);
    const ExitResult result = WaitForExit(run.session);
    ASSERT_TRUE(result.ended) << "the program must not spin on a dead terminal";
    EXPECT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.status, 128 + SIGHUP);
}

TEST(MainMenuE2e, ARedrawSendsOnlyTheChangedCells) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    // Idle, the program sends nothing: an identical redraw costs no bytes.
    EXPECT_FALSE(PumpOutput(run.session, 300)) << "output while idle";
    const size_t firstFrameEnd = run.session.rawOutput.size();
    SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, 4));
    SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, 5));
    const std::string later = run.session.rawOutput.substr(firstFrameEnd);
    EXPECT_EQ(later.find("\x1b[2J"), std::string::npos) << "a full clear after the first frame";
    EXPECT_EQ(later.find("\x1b[J"), std::string::npos) << "an erase to the end after the first frame";
    // Two redraws, each recolouring two short lines: a few hundred bytes, far
    // from the thousands of a full frame.
    EXPECT_LT(later.size(), 1200u);
}

// This is the smallest size that gets the menu: one column or one row less brings the notice. The
// mark stands in the corner itself here, not a row up as with 25 rows.
TEST(MainMenuE2e, ATerminalOf80x24ShowsTheWholeMenu) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path, 80, 24);
    EXPECT_TRUE(BackgroundIsBlack(run.session, 24));
    SendMouseMove(run.session, 80, 24);
    ASSERT_TRUE(WaitUntil(run.session, [&] {
        return CellGlyph(run.session, 80, 24) == kPointerMark && HighlightedRow(run.session) == 6;
    })) << DescribeScreen(run.session);
    // No release is sent: the press alone chooses Exeunt.
    SendLeftPress(run.session, 1, 6);
    ExpectEndedWith(run.session, 0);
}

TEST(MainMenuE2e, ATooSmallTerminalShowsAOneLineNoticeUntilMadeLargeEnough) {
    OrnivadRun run;
    // Started without waiting for the main menu, which does not appear at this size.
    ASSERT_TRUE(StartOrnivad(run.session, run.folder.path, 60, 20));
    ASSERT_TRUE(WaitUntil(run.session, [&] { return CountNonBlankRows(run.session) == 1; }))
        << DescribeScreen(run.session);
    // One filled row alone does not prove the notice; it must not be a row of the menu either.
    EXPECT_EQ(ScreenText(run.session).find("View Hosts"), std::string::npos);

    ResizeTerminal(run.session, 80, 24);
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    EXPECT_TRUE(BackgroundIsBlack(run.session, 24));
}

TEST(MainMenuE2e, ShrinkingShowsTheNoticeAndGrowingRedrawsTheMenuAsItWas) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, 4));
    // Each size is short by just one, first in columns and then in rows, so both limits are tested
    // separately.
    for (const auto& [columns, rows] : {std::pair{79, 25}, std::pair{80, 23}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        ResizeTerminal(run.session, columns, rows);
        ASSERT_TRUE(WaitUntil(run.session, [&] {
            // Right after the resize the old menu may still be on the screen, so the wait goes on
            // until its text has gone as well.
            return CountNonBlankRows(run.session) == 1 &&
                   ScreenText(run.session).find("View Hosts") == std::string::npos;
        })) << DescribeScreen(run.session);
        ResizeTerminal(run.session, 80, 25);
        // Row 4 must come back each time: neither the notice nor the resizing may reset the
        // highlight.
        ASSERT_TRUE(WaitForMainMenu(run.session, 4)) << DescribeScreen(run.session);
    }
    // Larger than 80x25: the screen stands at the top left.
    ResizeTerminal(run.session, 100, 30);
    ASSERT_TRUE(WaitForMainMenu(run.session, 4)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Down);
    EXPECT_TRUE(WaitForHighlight(run.session, 5)) << DescribeScreen(run.session);
}

}  // namespace
