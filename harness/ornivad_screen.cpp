// Readings of Ornivad's screens on top of the pty harness (pty_session.cpp):
// the main menu, finding the highlight, a row's colour. Starting the binary
// and the gtest checks of a run are ornivad_run.cpp.
#include "harness/ornivad_screen.h"

// Reduces emulator cells to answers about whole rows and lets tests wait for them. RowColour boils
// a row down to one colour, HighlightedRow looks for the red one, and MainMenuShown adds a check
// of the text. The waiting functions repeat these checks through WaitUntil, which reads the
// child's output between tries; the others see only what has been read already.
const char* const kMainMenuRows[6] = {
    "Ornivad", "", "View Hosts", "View Decks", "View Decker", "Exeunt",
};

int RowColour(const PtySession& session, int row) {
    // kBlankRow also means "no colour seen yet"; CellForeground returns -1 to 15, so it cannot be
    // mistaken for a cell's colour.
    int colour = kBlankRow;
    for (int column = 1; column <= session.columns; ++column) {
        const uint32_t glyph = CellGlyph(session, column, row);
        if (glyph == 0x20 || glyph == kPointerMark) continue;
        const int here = CellForeground(session, column, row);
        if (colour == kBlankRow) {
            colour = here;
        } else if (colour != here) {
            return kMixedColours;
        }
    }
    return colour;
}

int HighlightedRow(const PtySession& session) {
    int found = 0;
    for (int row = 1; row <= session.rows; ++row) {
        // A row only partly red yields kMixedColours and does not count as highlighted.
        if (RowColour(session, row) != kAnsiRed) continue;
        if (found != 0) return -1;
        found = row;
    }
    return found;
}

bool MainMenuShown(const PtySession& session, int highlightRow) {
    for (int row = 1; row <= 6; ++row) {
        // The match is exact, leading blanks included. RowText drops trailing ones, so a blank row
        // 2 equals the empty entry.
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
            // A cell left at the terminal's own background reads as kDefaultColour and fails here,
            // even if that colour looks black.
            if (CellBackground(session, column, row) != kAnsiBlack) return false;
        }
    }
    return true;
}

std::string DescribeScreen(const PtySession& session) {
    std::string text = "screen:\n";
    for (int row = 1; row <= session.rows; ++row) {
        if (row < 10) text += ' ';
        text += std::to_string(row) + "|" + RowText(session, row) + "\n";
    }
    return text;
}
