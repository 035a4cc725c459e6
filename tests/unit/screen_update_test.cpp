// The screen update against a terminal emulator and byte for byte: what the
// terminal shows after an update is the model, an unchanged model sends
// nothing, and the bytes take the short ways (cursor moves, colour changes,
// erasing) on terminals with and without colour, back-colour erase and
// late wrapping.
#include "platform/host/screen_update.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/emulated_screen.h"
#include "platform/model/cp437.h"
#include "screen/long_list.h"

namespace {

constexpr uint8_t Grey = ColourLightGrey;
constexpr uint8_t Red = ColourRed;

TerminalCaps CapsOf(const char* type) {
    TerminalCaps caps;
    EXPECT_TRUE(ReadTerminalCaps(type, 1, caps)) << type;
    return caps;
}

// Writes `text` into the model from 1-based (column, row), no wrapping.
void Put(ConsoleState& model, int column, int row, std::string_view text, uint8_t attribute) {
    for (char c : text) model.cells[row - 1][column++ - 1] = ScreenCell{static_cast<uint8_t>(c), attribute};
}

// The main menu as the selection list draws it, the highlight on `row` and
// the cursor at its start.
ConsoleState MenuModel(int highlightRow) {
    ConsoleState model;
    const char* lines[] = {"Ornivad", "", "View Hosts", "View Decks", "View Decker", "Exeunt"};
    for (int row = 1; row <= 6; ++row) Put(model, 1, row, lines[row - 1], row == highlightRow ? Red : Grey);
    model.cells[6][0].attribute = ColourBlack;  // the parked cursor
    model.cursorRow = highlightRow;
    return model;
}

// The model's cursor put right after the cell at 1-based (column, row), where
// writing it left the terminal's: the bytes then end with the cell.
ConsoleState WithCursorAfter(ConsoleState model, int column, int row) {
    model.cursorColumn = column + 1;
    model.cursorRow = row;
    return model;
}

// A sheet: a line of text on every row.
ConsoleState SheetModel() {
    ConsoleState model;
    for (int row = 1; row <= 25; ++row) Put(model, 1, row, "Sheet row " + std::to_string(row) + ": some value", Grey);
    return model;
}

// All 256 glyphs, 32 to a row from row 1, in changing colours.
ConsoleState GlyphModel() {
    ConsoleState model;
    for (int ch = 0; ch < 256; ++ch) {
        uint8_t attribute = static_cast<uint8_t>((ch % 3 == 0) ? Red : (ch % 3 == 1) ? Grey : 0x0F);
        model.cells[ch / 32][ch % 32 * 2] = ScreenCell{static_cast<uint8_t>(ch), attribute};
    }
    return model;
}

ConsoleState CornerModel() {
    ConsoleState model;
    Put(model, 1, 1, "top row stays on top", Grey);
    Put(model, 71, 25, "bottom end", Red);
    model.cursorColumn = 21;
    return model;
}

// A long list of `count` names as the long list draws it: the question,
// the window of 18 names from `top` with `highlighted` in red, the
// position, the footer, the parked cell and the cursor at the highlight.
ConsoleState LongListModel(int top, int highlighted, int count = 40) {
    ConsoleState model;
    Put(model, 1, 1, "Welcher Decker soll geladen werden?", Grey);
    for (int i = 0; i < 18; ++i)
        Put(model, 1, 3 + i, "Decker Nr. " + std::to_string(top + i + 1), top + i == highlighted ? Red : Grey);
    Put(model, 1, 21, std::to_string(highlighted + 1) + "/" + std::to_string(count), Grey);
    Put(model, 1, 25, "/ find", Grey);
    model.cells[22][0].attribute = ColourBlack;
    model.cursorRow = 3 + highlighted - top;
    return model;
}

// A terminal: its caps, glyph bytes, the front and an emulator of its size.
struct TestTerminal {
    TerminalCaps caps;
    GlyphEncoding glyphs;
    ScreenFront front;
    EmulatedScreen screen;
    TestTerminal(const TerminalCaps& terminalCaps, int columns = 80, int rows = 25, const char* charset = "UTF-8")
        : caps(terminalCaps), glyphs(MakeGlyphEncoding(charset, terminalCaps)), screen(columns, rows) {
        front.terminalColumns = columns;
        front.terminalRows = rows;
    }
};

std::string Present(TestTerminal& terminal, const ConsoleState& model) {
    std::string bytes;
    AppendScreenUpdate(model, terminal.caps, terminal.glyphs, terminal.front, bytes);
    FeedEmulator(terminal.screen, bytes);
    return bytes;
}

int AnsiForeground(uint8_t attribute, const TerminalCaps& caps) {
    constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int colour = attribute & 0x0F;
    return ansi[colour & 7] + ((colour & 8) && caps.colours >= 16 ? 8 : 0);
}

// Whether the emulator shows the mark that `look` puts on a highlight.
bool MarkShown(const EmulatedCell& cell, HighlightLook look) {
    switch (look) {
        case HighlightLook::Colour: return cell.foreground == 1;
        case HighlightLook::Bold: return cell.bold;
        case HighlightLook::Standout:  // smso is reverse video on every terminal here
        case HighlightLook::Reverse: return cell.reverse;
        case HighlightLook::Underline: return cell.underline;
        case HighlightLook::Cursor: return false;
    }
    return false;
}

// The emulator shows the model's rows that fit, glyph by glyph, in the
// model's colours on black, or bold for the highlight without colours.
void ExpectShowsModel(const TestTerminal& terminal, const ConsoleState& model) {
    int rows = std::min(ScreenRows, terminal.screen.rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column + 1 << ", row " << row + 1);
            const ScreenCell& cell = model.cells[row][column];
            EmulatedCell shown = EmulatedCellAt(terminal.screen, column, row);
            ASSERT_EQ(shown.glyph, cell.ch == 0xFF ? U'\u00A0' : Cp437ToUnicode[cell.ch]);
            bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF;
            if (terminal.caps.colours > 0) {
                ASSERT_EQ(shown.background, 0);
                if (!blank) {
                    ASSERT_EQ(shown.foreground, AnsiForeground(cell.attribute, terminal.caps));
                }
            } else if (!blank) {
                ASSERT_EQ(MarkShown(shown, terminal.caps.highlight), (cell.attribute & 0x0F) != Grey);
            }
        }
    }
    if (model.cursorRow <= terminal.screen.rows) {
        EmulatedCursor cursor = EmulatedCursorAt(terminal.screen);
        EXPECT_EQ(cursor.column + 1, model.cursorColumn);
        EXPECT_EQ(cursor.row + 1, model.cursorRow);
    }
}

TerminalCaps WithoutScrolling(TerminalCaps caps) {
    caps.scrollRegion = caps.insertLine = caps.deleteLine = caps.insertLines = caps.deleteLines = "";
    return caps;
}

TerminalCaps WithoutBce(TerminalCaps caps) {
    caps.backColourErase = false;
    return caps;
}

// A terminal that wraps (and so scrolls) as soon as the last cell is written.
TerminalCaps EarlyWrap(TerminalCaps caps, bool keepMarginSwitch, bool keepInsert) {
    caps.lateWrap = false;
    if (!keepMarginSwitch) caps.marginsOff = caps.marginsOn = "";
    if (!keepInsert) caps.insertChar = caps.enterInsert = caps.exitInsert = "";
    return caps;
}

}  // namespace

TEST(ScreenUpdate, TerminalShowsTheModelAndAnUnchangedModelSendsNothing) {
    struct Case {
        const char* name;
        TerminalCaps caps;
        int columns;
        int rows;
        ConsoleState before;
        ConsoleState after;
    };
    TerminalCaps xterm = CapsOf("xterm-256color");
    TerminalCaps linuxConsole = CapsOf("linux");
    ConsoleState blank;
    // clang-format off
    const Case cases[] = {
        {"menu highlight move",               xterm,                            80, 25, MenuModel(3),  MenuModel(4)},
        {"menu on vt100, highlight bold",     CapsOf("vt100"),                  80, 25, MenuModel(3),  MenuModel(4)},
        {"menu on screen, no bce",            CapsOf("screen"),                 80, 25, MenuModel(4),  MenuModel(6)},
        {"all glyphs in colour runs",         xterm,                            80, 25, blank,         GlyphModel()},
        {"all glyphs, eight colours",         linuxConsole,                            80, 25, MenuModel(3),  GlyphModel()},
        {"sheet to menu erases rows",         xterm,                            80, 25, SheetModel(),  MenuModel(3)},
        {"menu to sheet",                     WithoutBce(xterm),                80, 25, MenuModel(3),  SheetModel()},
        {"bottom-right, late wrap",           xterm,                            80, 25, blank,         CornerModel()},
        {"bottom-right, margins off",         EarlyWrap(xterm, true, false),    80, 25, blank,         CornerModel()},
        {"bottom-right, by inserting",        EarlyWrap(linuxConsole, false, true),    80, 25, SheetModel(),  CornerModel()},
        {"bottom-right of the 80x24 view",    EarlyWrap(xterm, true, false),    80, 24, SheetModel(),  CornerModel()},
        {"larger terminal",                   xterm,                           100, 30, SheetModel(),  CornerModel()},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTerminal terminal(c.caps, c.columns, c.rows);
        Present(terminal, c.before);
        ExpectShowsModel(terminal, c.before);
        Present(terminal, c.after);
        ExpectShowsModel(terminal, c.after);
        EXPECT_EQ(Present(terminal, c.after), "");
    }
}

// A terminal without a way to write its last cell safely leaves it alone
// rather than scroll the screen.
// (The emulator itself wraps late, so the bytes show the way taken.)
TEST(ScreenUpdate, BottomRightCellNeverScrolls) {
    TestTerminal terminal(EarlyWrap(CapsOf("xterm-256color"), false, false));
    Present(terminal, CornerModel());
    EXPECT_EQ(EmulatedRowText(terminal.screen, 0).substr(0, 20), "top row stays on top");
    EXPECT_EQ(EmulatedRowText(terminal.screen, 24).substr(70), "bottom en ");

    struct Case {
        const char* name;
        TerminalCaps caps;
        std::string corner;  // the bytes from column 79 on, before the cursor goes back to row 1
    };
    const Case cases[] = {
        {"late wrap: written as it is", CapsOf("xterm-256color"), "nd"},
        {"margins off around it", EarlyWrap(CapsOf("xterm-256color"), true, false), "n\x1b[?7ld\x1b[?7h"},
        {"written left and pushed right", EarlyWrap(CapsOf("linux"), false, true), "d\b\x1b[@n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTerminal corner(c.caps);
        std::string bytes = Present(corner, CornerModel());
        EXPECT_EQ(bytes.substr(bytes.size() - c.corner.size() - 7), c.corner + "\x1b[1;21H");
    }
}

TEST(ScreenUpdate, MainMenuMoveIsShort) {
    TestTerminal terminal(CapsOf("xterm-256color"));
    Present(terminal, MenuModel(3));
    // The cursor stands at the highlight's start before and after.
    std::string down = Present(terminal, MenuModel(4));
    EXPECT_EQ(down, "\x1b[37mView Hosts\r\n\x1b[31mView Decks\r");
    EXPECT_LE(down.size(), 45u);
    std::string up = Present(terminal, MenuModel(3));
    EXPECT_EQ(up, "\r\x1b[AView Hosts\r\n\x1b[37mView Decks\r\x1b[A");  // red is still the pen
}

// From a cursor left after the cell at (2, 5), one changed cell: the bytes
// that reach it.
TEST(ScreenUpdate, CheapestCursorMove) {
    struct Case {
        const char* name;
        int column;
        int row;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"the next cell",              3,  5, "X"},
        {"one cell on: rewrite it",    4,  5, "cX"},
        {"three cells on: rewrite",    6,  5, "cdeX"},
        {"far on the row",            30,  5, "\x1b[27CX"},
        {"one cell back",              2,  5, "\bX"},
        {"back to the row's start",    1,  5, "\rX"},
        {"start of the next row",      1,  6, "\r\nX"},
        {"elsewhere",                 10,  9, "\x1b[9;10HX"},
        {"start of the row above",     1,  4, "\r\x1b[AX"},
        {"two rows above",             1,  3, "\x1b[3;1HX"},
    };
    // clang-format on
    ConsoleState base;
    for (int row = 1; row <= 25; ++row) Put(base, 1, row, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", Grey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTerminal terminal(CapsOf("xterm-256color"));
        ConsoleState model = base;
        Present(terminal, model);
        Put(model, 1, 5, "AB", Grey);
        Present(terminal, WithCursorAfter(model, 2, 5));
        Put(model, c.column, c.row, "X", Grey);
        model = WithCursorAfter(model, c.column, c.row);
        EXPECT_EQ(Present(terminal, model), c.expected);
        ExpectShowsModel(terminal, model);
    }
}

// After a glyph in column 80 the cursor waits to wrap or has wrapped, as the
// terminal does it, so the next move is an absolute one: a move counted
// from a column 81 that no terminal has lands a cell off.
TEST(ScreenUpdate, AfterColumn80TheNextMoveIsAbsolute) {
    struct Case {
        const char* name;
        int column;
        int row;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"back on the same row",       78,  5, "\x1b[5;78HX"},
        {"start of the next row",       1,  6, "\x1b[6;1HX"},
        {"the row's start",             1,  5, "\x1b[5;1HX"},
    };
    // clang-format on
    ConsoleState base;
    for (int row = 1; row <= 25; ++row) Put(base, 1, row, std::string(80, 'a'), Grey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTerminal terminal(CapsOf("xterm-256color"));
        ConsoleState model = base;
        Present(terminal, model);
        // A model cursor past the row's end is no cell: the terminal's stays
        // where the Z left it.
        Put(model, 80, 5, "Z", Grey);
        ASSERT_EQ(Present(terminal, WithCursorAfter(model, 80, 5)), "\x1b[5;80HZ");
        Put(model, c.column, c.row, "X", Grey);
        model = WithCursorAfter(model, c.column, c.row);
        EXPECT_EQ(Present(terminal, model), c.expected);
        ExpectShowsModel(terminal, model);
    }
}

// Colour changes only where the colour changes, and never a reset to the
// terminal's default between runs.
TEST(ScreenUpdate, ColourRunsChangeOnlyWhatDiffers) {
    TestTerminal terminal(CapsOf("xterm-256color"));
    ConsoleState model;
    std::string first = Present(terminal, model);
    EXPECT_EQ(first, "\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J");  // black held explicitly, then cleared
    Put(model, 1, 1, "AB", Red);
    Put(model, 3, 1, "CD", Grey);
    Put(model, 5, 1, "EF", Red);
    Put(model, 7, 1, "GH", 0x4C);  // light red on red: bright colours and another background
    EXPECT_EQ(Present(terminal, WithCursorAfter(model, 8, 1)), "\x1b[31mAB\x1b[37mCD\x1b[31mEF\x1b[91m\x1b[41mGH");
}

TEST(ScreenUpdate, WithoutColourTheHighlightIsBold) {
    TestTerminal terminal(CapsOf("vt100"));
    Present(terminal, MenuModel(3));
    EXPECT_EQ(Present(terminal, MenuModel(4)), "View Hosts\r\n\x1b[1mView Decks\r");
    // Bold can only be ended by sgr0 (which on vt100 also leaves the alternate set).
    EXPECT_EQ(Present(terminal, MenuModel(3)), "\r\x1b[AView Hosts\r\n\x1b[m\x0fView Decks\r\x1b[A");
}

// The highlight stands out with the first of colour, bold, standout,
// reverse and underline that the terminal's description has; with none, only
// the cursor moves to it. NO_COLOR set and not empty takes the colour away.
TEST(ScreenUpdate, TheHighlightStandsOutOnEveryTerminal) {
    struct Case {
        const char* type;
        const char* noColour;  // NO_COLOR's value, null when unset
        HighlightLook look;
        std::string mark;  // sent right before the newly highlighted text
        bool ansi;         // the emulator understands every string of the terminal's that is sent
    };
    // clang-format off
    const Case cases[] = {
        {"xterm-256color", nullptr, HighlightLook::Colour,    "\x1b[31m", true},
        {"xterm-256color", "",      HighlightLook::Colour,    "\x1b[31m", true},   // empty counts as unset
        {"xterm-256color", "1",     HighlightLook::Bold,      "\x1b[1m",  true},
        {"linux",          "yes",   HighlightLook::Bold,      "\x1b[1m",  true},
        {"vt220",          nullptr, HighlightLook::Bold,      "\x1b[1m",  true},
        {"vt100",          nullptr, HighlightLook::Bold,      "\x1b[1m",  true},
        {"sun",            nullptr, HighlightLook::Standout,  "\x1b[7m",  false},  // clears by a form feed
        {"att4418",        nullptr, HighlightLook::Standout,  "\x1b[7m",  true},
        {"mono-emx",       nullptr, HighlightLook::Reverse,   "\x1b[7m",  true},
        {"pt250",          nullptr, HighlightLook::Underline, "\x1b[4m",  false},
        {"vt52",           nullptr, HighlightLook::Cursor,    "",         false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.noColour ? " NO_COLOR=" : "")
                                        << (c.noColour ? c.noColour : ""));
        TerminalCaps caps = CapsOf(c.type);
        ApplyNoColour(caps, c.noColour);
        EXPECT_EQ(caps.highlight, c.look);
        TestTerminal terminal(caps);
        Present(terminal, MenuModel(3));
        std::string bytes = Present(terminal, MenuModel(4));
        if (c.look == HighlightLook::Cursor) {
            EXPECT_EQ(bytes,
                      "\r\x1b"
                      "B");  // vt52: the cursor down a row, nothing redrawn
            continue;
        }
        EXPECT_NE(bytes.find(c.mark + "View Decks"), std::string::npos) << bytes;
        if (!c.ansi) continue;
        ExpectShowsModel(terminal, MenuModel(4));
        EXPECT_TRUE(MarkShown(EmulatedCellAt(terminal.screen, 0, 3), c.look));
        EXPECT_FALSE(MarkShown(EmulatedCellAt(terminal.screen, 0, 2), c.look));
        EXPECT_FALSE(MarkShown(EmulatedCellAt(terminal.screen, 0, 6), c.look)) << "the parked cell";
        if (caps.colours == 0) {
            for (int row = 0; row < 7; ++row) EXPECT_EQ(EmulatedCellAt(terminal.screen, 0, row).foreground, -1);
        }
        Present(terminal, MenuModel(3));  // and back: the mark ends where it was
        ExpectShowsModel(terminal, MenuModel(3));
    }
}

TEST(ScreenUpdate, WithoutBceEveryCellIsWrittenOnARepaint) {
    TestTerminal terminal(WithoutBce(CapsOf("xterm-256color")));
    std::string bytes = Present(terminal, ConsoleState{});
    EXPECT_GE(bytes.size(), 80u * 25u);
    EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos);  // erasing would show the default background
    ExpectShowsModel(terminal, ConsoleState{});
}

// Around the model a larger terminal is black too: where the clear leaves
// the terminal's own background, the margins are written as blanks.
TEST(ScreenUpdate, MarginsOfALargerTerminalWithoutBceAreWritten) {
    TestTerminal terminal(WithoutBce(CapsOf("xterm-256color")), 100, 30);
    std::string bytes = Present(terminal, MenuModel(3));
    EXPECT_NE(bytes.find("\x1b[1;81H" + std::string(20, ' ')), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[26;1H" + std::string(100, ' ')), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[30;1H" + std::string(100, ' ')), std::string::npos);  // late wrap: the corner too
    TestTerminal bce(CapsOf("xterm-256color"), 100, 30);
    EXPECT_EQ(Present(bce, MenuModel(3)).find(std::string(20, ' ')), std::string::npos);
    EXPECT_EQ(Present(terminal, MenuModel(3)), "");
}

// Line glyphs in an ASCII locale go through the alternate set, switched on
// and off around them only.
TEST(ScreenUpdate, AlternateSetAroundLineGlyphs) {
    struct Case {
        const char* type;
        std::string expected;
    };
    const Case cases[] = {
        {"xterm-256color", "\x1b(0lqk\x1b(Baa\x1b(0q"},
        {"vt100",
         "\x0elqk\x0f"
         "aa\x0eq"},  // shifts to the second set, which enacs made the line set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TestTerminal terminal(CapsOf(c.type), 80, 25, "ANSI_X3.4-1968");
        ConsoleState model;
        Present(terminal, model);
        const uint8_t line[] = {0xC9, 0xCD, 0xBB, 'a', 0x84, 0xC4};  // ╔═╗aä─
        for (int i = 0; i < 6; ++i) model.cells[0][i] = ScreenCell{line[i], Grey};
        EXPECT_EQ(Present(terminal, WithCursorAfter(model, 6, 1)), c.expected);
        EXPECT_EQ(EmulatedRowText(terminal.screen, 0).substr(0, 14), "┌─┐aa─");
    }
}

TEST(ScreenUpdate, Latin1LocaleSendsLatin1Bytes) {
    TestTerminal terminal(CapsOf("xterm-256color"), 80, 25, "ISO-8859-1");
    ConsoleState model;
    Present(terminal, model);
    const uint8_t word[] = {'G', 'r', 0x94, 0xE1, 'e', ' ', 0x8E, 0x99, 0x9A, 0x84, 0x81};  // Größe ÄÖÜäü
    for (int i = 0; i < 11; ++i) model.cells[0][i] = ScreenCell{word[i], Grey};
    EXPECT_EQ(Present(terminal, WithCursorAfter(model, 11, 1)),
              "Gr\xF6\xDF"
              "e \xC4\xD6\xDC\xE4\xFC");
}

// Every cell of two emulated screens alike: glyph, colours and marks.
void ExpectSameScreens(const EmulatedScreen& shown, const EmulatedScreen& repainted) {
    for (int row = 0; row < repainted.rows; ++row) {
        for (int column = 0; column < repainted.columns; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column + 1 << ", row " << row + 1);
            EmulatedCell a = EmulatedCellAt(shown, column, row);
            EmulatedCell b = EmulatedCellAt(repainted, column, row);
            ASSERT_EQ(a.glyph, b.glyph);
            ASSERT_EQ(a.foreground, b.foreground);
            ASSERT_EQ(a.background, b.background);
            ASSERT_EQ(a.bold, b.bold);
            ASSERT_EQ(a.reverse, b.reverse);
        }
    }
    EXPECT_EQ(EmulatedCursorAt(shown).row, EmulatedCursorAt(repainted).row);
    EXPECT_EQ(EmulatedCursorAt(shown).column, EmulatedCursorAt(repainted).column);
}

// A long list walked line by line past its window's edges, down and up,
// and paged: after every update the terminal shows what a full repaint of
// the same model shows, whichever way the update moved the rows (a scroll
// region, deleting and inserting lines, or none of them).
TEST(ScreenUpdate, ALongListScrolledLineByLineShowsWhatARepaintShows) {
    struct Case {
        const char* name;
        TerminalCaps caps;
        int rows;
    };
    TerminalCaps xterm = CapsOf("xterm-256color");
    TerminalCaps regionOnly = xterm;
    regionOnly.insertLine = regionOnly.deleteLine = regionOnly.insertLines = regionOnly.deleteLines = "";
    TerminalCaps linesOnly = xterm;
    linesOnly.scrollRegion = "";
    // clang-format off
    const Case cases[] = {
        {"xterm-256color",              xterm,               25},
        {"a scroll region only",        regionOnly,          25},
        {"insert and delete line only", linesOnly,           25},
        {"no bce (tmux, screen)",       CapsOf("tmux-256color"), 25},
        {"eight colours (linux)",       CapsOf("linux"),     25},
        {"no colour (vt220)",           CapsOf("vt220"),     25},
        {"a region but no lines (vt100)", CapsOf("vt100"),   25},
        {"80x24",                       xterm,               24},
        {"larger, 100x30",              xterm,               30},
    };
    // clang-format on
    // The window as the long list moves it: Down 22 times from the first
    // name (four one-line scrolls at the bottom), Up 24 (scrolls at the top
    // and the wrap to the end), PgUp, PgDn, Home.
    std::vector<ListWindow> steps;
    ListWindow window{40, 0, 0};
    for (int i = 0; i < 22; ++i) steps.push_back(window = MoveHighlightDown(window));
    for (int i = 0; i < 24; ++i) steps.push_back(window = MoveHighlightUp(window));
    steps.push_back(window = MoveHighlightBy(window, -18));
    steps.push_back(window = MoveHighlightBy(window, 18));
    steps.push_back(window = MoveHighlightBy(window, -40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int columns = c.rows == 30 ? 100 : 80;
        TestTerminal terminal(c.caps, columns, c.rows);
        Present(terminal, LongListModel(0, 0));
        for (const ListWindow& step : steps) {
            SCOPED_TRACE(testing::Message() << "window from " << step.top << ", highlight " << step.highlighted);
            ConsoleState model = LongListModel(static_cast<int>(step.top), static_cast<int>(step.highlighted));
            Present(terminal, model);
            TestTerminal repainted(c.caps, columns, c.rows);
            Present(repainted, model);
            ExpectSameScreens(terminal.screen, repainted.screen);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// Down on the last name shown scrolls the window by one: with a scroll
// region or insert and delete line the rows are moved, not rewritten.
TEST(ScreenUpdate, AOneLineScrollMovesTheRows) {
    struct Case {
        const char* type;
        size_t most;
    };
    const Case cases[] = {{"xterm-256color", 80}, {"rxvt-unicode", 80}, {"st-256color", 80}, {"linux", 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TestTerminal terminal(CapsOf(c.type));
        Present(terminal, LongListModel(0, 17));
        std::string down = Present(terminal, LongListModel(1, 18));
        EXPECT_LE(down.size(), c.most) << down;
        std::string up = Present(terminal, LongListModel(0, 17));  // back: Up on the first name shown
        EXPECT_LE(up.size(), c.most + 10) << up;
        TestTerminal plain(WithoutScrolling(CapsOf(c.type)));
        Present(plain, LongListModel(0, 17));
        EXPECT_GT(Present(plain, LongListModel(1, 18)).size(), 2 * down.size()) << "the rows rewritten";
    }
}

TEST(ScreenUpdate, SizeNoticeOnceThenAFullRepaint) {
    TestTerminal terminal(CapsOf("xterm-256color"), 60, 20);
    Present(terminal, MenuModel(3));
    std::string notice;
    AppendSizeNotice("Please enlarge the terminal", terminal.caps, terminal.front, notice);
    FeedEmulator(terminal.screen, notice);
    EXPECT_EQ(EmulatedRowText(terminal.screen, 0).substr(0, 27), "Please enlarge the terminal");
    EXPECT_EQ(EmulatedRowText(terminal.screen, 2).substr(0, 10), std::string(10, ' '));
    std::string again;
    AppendSizeNotice("Please enlarge the terminal", terminal.caps, terminal.front, again);
    EXPECT_EQ(again, "");
    std::string repaint;
    AppendScreenUpdate(MenuModel(3), terminal.caps, terminal.glyphs, terminal.front, repaint);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
}
