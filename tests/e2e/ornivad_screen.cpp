// Readings of Ornivad's screens on top of the pty harness (pty_session.cpp):
// starting the binary, finding the highlight, a row's colour, and the checks
// of how the program ended and that the terminal was given back.
#include "e2e/ornivad_screen.h"

#include <gtest/gtest.h>

// Index n holds the text of screen row n + 1. Row 2 is blank, so the entries stand on rows 3
// ("View Hosts") to 6 ("Exeunt").
const char* const kMainMenuRows[6] = {
    "Ornivad", "", "View Hosts", "View Decks", "View Decker", "Exeunt",
};

bool StartOrnivad(PtySession& session, const std::string& folder, int columns, int rows) {
    SessionOptions options;
    options.argv = {ORNIVAD_BINARY};
    options.workingDirectory = folder;
    options.columns = columns;
    options.rows = rows;
    return StartSession(session, options);
}

// The one foreground colour shared by the row's glyphs, kBlankRow when it has none, or
// kMixedColours as soon as two differ.
int RowColour(const PtySession& session, int row) {
    int colour = kBlankRow;
    for (int column = 1; column <= session.columns; ++column) {
        const uint32_t glyph = CellGlyph(session, column, row);
        // Skipping the pointer mark keeps its own colour from making the row under it count as
        // mixed.
        if (glyph == 0x20 || glyph == kPointerMark) continue;
        const int here = CellForeground(session, column, row);
        // kBlankRow also stands for "no glyph yet", so it must stay distinct from every real
        // colour.
        if (colour == kBlankRow) {
            colour = here;
        } else if (colour != here) {
            return kMixedColours;
        }
    }
    return colour;
}

// Finds the row whose glyphs are all red, counted from 1; 0 means there is none and -1 more than
// one. Neither can equal a real row, so the waits below go on polling through such a screen.
int HighlightedRow(const PtySession& session) {
    int found = 0;
    for (int row = 1; row <= session.rows; ++row) {
        if (RowColour(session, row) != kAnsiRed) continue;
        if (found != 0) return -1;
        found = row;
    }
    return found;
}

// Rows below the sixth are not compared as text, but a red one there still fails the check through
// HighlightedRow.
bool MainMenuShown(const PtySession& session, int highlightRow) {
    for (int row = 1; row <= 6; ++row) {
        if (RowText(session, row) != kMainMenuRows[row - 1]) return false;
    }
    return HighlightedRow(session) == highlightRow;
}

bool WaitForMainMenu(PtySession& session, int highlightRow, int timeoutMs) {
    return WaitUntil(
        session, [&] { return MainMenuShown(session, highlightRow); }, timeoutMs);
}

bool WaitForHighlight(PtySession& session, int row, int timeoutMs) {
    return WaitUntil(
        session, [&] { return HighlightedRow(session) == row; }, timeoutMs);
}

bool BackgroundIsBlack(const PtySession& session, int rows) {
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (CellBackground(session, column, row) != kAnsiBlack) return false;
        }
    }
    return true;
}

// A failed ASSERT leaves only this helper, and the calling test runs on unless it checks for a
// fatal failure.
void StartAtMainMenu(PtySession& session, const std::string& folder, int columns, int rows) {
    ASSERT_TRUE(StartOrnivad(session, folder, columns, rows));
    ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
}

// The order matters: `exited` tells something only once the child has ended, and `status` only if
// it exited instead of dying by a signal.
void ExpectEndedWith(PtySession& session, int status) {
    const ExitResult result = WaitForExit(session);
    ASSERT_TRUE(result.ended) << "still running\n" << DescribeScreen(session);
    ASSERT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.status, status);
}

void ExpectTerminalRestored(const PtySession& session) {
    EXPECT_TRUE(session.modes.cursorVisible) << "cursor left hidden";
    EXPECT_FALSE(session.modes.altScreen) << "alternate screen not left";
    EXPECT_EQ(session.modes.mouse, MouseMode::None) << "mouse reporting left on";
    // Each mouse mode is a separate switch on a real terminal: every one the
    // program set must have been reset.
    for (int mode : {1000, 1002, 1003, 1006}) {
        EXPECT_NE(LastPrivateModeSetting(session.rawOutput, mode), 1) << "mode " << mode << " left on";
    }
    // A mode never touched reads -1 and passes too; only a last setting of 1 fails.
    EXPECT_NE(LastPrivateModeSetting(session.rawOutput, 1049), 1);
    // The cursor mode works the other way round: 0 is hidden, so 0 is what fails.
    EXPECT_NE(LastPrivateModeSetting(session.rawOutput, 25), 0);
}

std::string DescribeScreen(const PtySession& session) {
    std::string text = "screen:\n";
    for (int row = 1; row <= session.rows; ++row) {
        // The padding lines up the bars of rows 1 to 99, as in " 9|" and "10|".
        text += (row < 10 ? " " : "") + std::to_string(row) + "|" + RowText(session, row) + "\n";
    }
    return text;
}
