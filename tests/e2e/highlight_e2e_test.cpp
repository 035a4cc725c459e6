// Where the highlight is, seen from outside: the terminal's (hidden) cursor
// stands at the start of the highlighted line after every kind of move, as
// screen readers and braille displays follow it, and on a sheet it stands
// on the parked cell. A long list scrolled line by line, its rows moved on
// the terminal rather than rewritten, shows what a full repaint shows.
#include <gtest/gtest.h>

#include <string>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"
#include "zvk_writer/zvk_writer.h"

namespace {

ZvkContents FortyDeckers() {
    ZvkContents contents;
    for (int n = 1; n <= 40; ++n) {
        DeckerRecord decker;
        decker.name = Cp437Text("Decker " + std::to_string(n));
        decker.computerSkill = static_cast<int8_t>(n);
        contents.deckers.push_back(decker);
    }
    return contents;
}

enum class Move { None, Up, Down, PageUp, PageDown, Home, End, Pointer, Click };

struct CursorCase {
    const char* name;
    Move move;
    int pointerRow;        // for Pointer and Click
    int highlightRow;      // where the highlight and the cursor must be
    const char* position;  // a long list's row 21, or null
};

void Make(PtySession& session, const CursorCase& c) {
    switch (c.move) {
        case Move::None: break;
        case Move::Up: SendKey(session, Key::Up); break;
        case Move::Down: SendKey(session, Key::Down); break;
        case Move::PageUp: SendKey(session, Key::PageUp); break;
        case Move::PageDown: SendKey(session, Key::PageDown); break;
        case Move::Home: SendKey(session, Key::Home); break;
        case Move::End: SendKey(session, Key::End); break;
        case Move::Pointer: SendMouseMove(session, 30, c.pointerRow); break;
        case Move::Click: SendLeftClick(session, 30, c.pointerRow); break;
    }
}

// Every cell as the emulator shows it: glyph, colours, bold; and the cursor.
std::string ShownCells(const PtySession& session) {
    std::string cells;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            cells += Utf8(CellGlyph(session, column, row));
            cells += static_cast<char>('A' + CellForeground(session, column, row) + 1);
            cells += static_cast<char>('A' + CellBackground(session, column, row) + 1);
            cells += CellBold(session, column, row) ? 'B' : '-';
        }
    }
    return cells + std::to_string(CursorColumn(session)) + "," + std::to_string(CursorRow(session));
}

// What the screen shows after the program repaints it whole: a resize and
// back, each answered by a cleared screen.
std::string RepaintedCells(PtySession& session) {
    for (int columns : {81, 80}) {
        size_t before = session.rawOutput.size();
        ResizeTerminal(session, columns, 25);
        WaitUntil(session, [&] { return session.rawOutput.find("\x1b[2J", before) != std::string::npos; });
    }
    return ShownCells(session);
}

bool CursorAtHighlight(const PtySession& session, const CursorCase& c) {
    if (c.position != nullptr && RowText(session, 21) != c.position) return false;
    return HighlightedRow(session) == c.highlightRow && CursorRow(session) == c.highlightRow &&
           CursorColumn(session) == 1;
}

}  // namespace

TEST(HighlightE2e, TheCursorStandsAtTheHighlightAfterEveryMoveAndOnTheParkedCellOfASheet) {
    TempFolder folder;
    ASSERT_TRUE(WriteZvkFolder(folder.path, FortyDeckers()));
    PtySession session;
    StartAtMainMenu(session, folder.path);
    // One run, step by step: the main menu, then the long list of 40 deckers.
    // clang-format off
    const CursorCase cases[] = {
        {"menu at the start",             Move::None,     0,  3, nullptr},
        {"Down",                          Move::Down,     0,  4, nullptr},
        {"Up",                            Move::Up,       0,  3, nullptr},
        {"Up wraps to the last line",     Move::Up,       0,  6, nullptr},
        {"Down wraps to the first line",  Move::Down,     0,  3, nullptr},
        {"the pointer moves to row 5",    Move::Pointer,  5,  5, nullptr},
        {"a click on View Decker",        Move::Click,    5,  3, "1/40"},
        {"PgDn",                          Move::PageDown, 0, 20, "19/40"},
        {"Down scrolls one line",         Move::Down,     0, 20, "20/40"},
        {"PgUp",                          Move::PageUp,   0,  3, "2/40"},
        {"End",                           Move::End,      0, 20, "40/40"},
        {"Home",                          Move::Home,     0,  3, "1/40"},
        {"Up wraps to the last name",     Move::Up,       0, 20, "40/40"},
        {"the pointer moves to row 10",   Move::Pointer, 10, 10, "30/40"},
    };
    // clang-format on
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(session, c);
        ASSERT_TRUE(WaitUntil(session, [&] { return CursorAtHighlight(session, c); }))
            << "cursor at column " << CursorColumn(session) << ", row " << CursorRow(session) << "\n"
            << DescribeScreen(session);
    }
    // Decker 30's sheet: two rows, the parked cell at the start of row 4.
    SendKey(session, Key::Enter);
    ASSERT_TRUE(WaitForRowText(session, 1, "Name: Decker 30")) << DescribeScreen(session);
    EXPECT_TRUE(WaitUntil(session, [&] { return CursorRow(session) == 4 && CursorColumn(session) == 1; }))
        << "cursor at column " << CursorColumn(session) << ", row " << CursorRow(session);
    EXPECT_EQ(CellForeground(session, 1, 4), kAnsiBlack) << "the parked cell";
}

TEST(HighlightE2e, ALongListScrolledLineByLineShowsWhatARepaintShows) {
    TempFolder folder;
    ASSERT_TRUE(WriteZvkFolder(folder.path, FortyDeckers()));
    PtySession session;
    StartAtMainMenu(session, folder.path);
    SendLeftClick(session, 30, 5);  // View Decker
    ASSERT_TRUE(WaitForRowText(session, 21, "1/40")) << DescribeScreen(session);
    // P is Down in one key code: 17 to the last name shown, then one-line
    // scrolls; H (Up) back past the window's top. Each key's pass is
    // waited for, so every scroll is an update of its own.
    struct Walk {
        const char* name;
        char key;
        int keys;
        const char* topName;  // on row 3 afterwards
    };
    const Walk walks[] = {
        {"down to the window's last row", 'P', 17, "Decker 1"},
        {"five one-line scrolls down", 'P', 5, "Decker 6"},
        {"up to the window's top", 'H', 17, "Decker 6"},
        {"three one-line scrolls up", 'H', 3, "Decker 3"},
    };
    int position = 1;
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        for (int i = 0; i < walk.keys; ++i) {
            SendBytes(session, std::string(1, walk.key));
            position += walk.key == 'P' ? 1 : -1;
            ASSERT_TRUE(WaitForRowText(session, 21, std::to_string(position) + "/40")) << DescribeScreen(session);
        }
        ASSERT_EQ(RowText(session, 3), walk.topName) << DescribeScreen(session);
        std::string scrolled = ShownCells(session);
        EXPECT_EQ(scrolled, RepaintedCells(session)) << DescribeScreen(session);
    }
}
