// Drawing the console model with ncurses: each cell becomes its code page 437
// glyph in a colour pair made for its attribute, rows 1-25 at the terminal's
// top-left, and ncurses sends only what changed. terminal.cpp owns the
// terminal around it (set-up, signals, input, resize).
#include "platform/host/terminal_screen.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/model/console.h"
#include "platform/model/cp437.h"

namespace {

// The terminal colour showing each console colour 0-7; 8-15 are their bright
// forms. The two orders differ: console 1 is blue, 4 red, 6 brown.
const short TerminalColourOfConsole[8] = {
    COLOR_BLACK,    // 0 black
    COLOR_BLUE,     // 1 blue
    COLOR_GREEN,    // 2 green
    COLOR_CYAN,     // 3 cyan
    COLOR_RED,      // 4 red
    COLOR_MAGENTA,  // 5 magenta
    COLOR_YELLOW,   // 6 brown
    COLOR_WHITE,    // 7 light grey
};

// How cells of one console attribute are drawn.
struct CellLook {
    short pair = 0;
    attr_t attributes = A_NORMAL;
};

struct TerminalColours {
    short foreground;
    short background;
    attr_t attributes;
};

struct ScreenDrawing {
    CellLook lookOf[256];
    bool lookMade[256] = {};
    short pairOf[16][16] = {};  // by terminal foreground, background; 0: none yet
    short nextPair = 1;
    bool showingNotice = false;
};

ScreenDrawing Drawing;

TerminalColours ColoursOf(uint8_t attribute) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x0F;
    short fg = TerminalColourOfConsole[foreground & 7];
    short bg = TerminalColourOfConsole[background & 7];
    if (COLORS >= 16) {
        return {static_cast<short>(fg + (foreground & 8)), static_cast<short>(bg + (background & 8)), A_NORMAL};
    }
    // Eight colours: a bright foreground is shown bold; a bright background
    // has no form of its own and shows as its dark colour.
    return {fg, bg, (foreground & 8) ? A_BOLD : A_NORMAL};
}

// The pair for these terminal colours, made on first use. When the terminal
// has no pairs left, the default pair keeps the text readable. Light grey on
// black is ncurses' own pair 0 (white on black, sent as explicit colours),
// the state it returns the terminal to after every update: ordinary text
// then costs no colour change at either end of an update.
short PairFor(short foreground, short background) {
    if (foreground == COLOR_WHITE && background == COLOR_BLACK) return 0;
    short& pair = Drawing.pairOf[foreground][background];
    if (pair == 0 && Drawing.nextPair < COLOR_PAIRS) {
        pair = Drawing.nextPair++;
        init_pair(pair, foreground, background);
    }
    return pair;
}

CellLook LookOf(uint8_t attribute) {
    if (Drawing.lookMade[attribute]) return Drawing.lookOf[attribute];
    CellLook look;
    if (has_colors()) {
        TerminalColours colours = ColoursOf(attribute);
        look.pair = PairFor(colours.foreground, colours.background);
        look.attributes = colours.attributes;
    } else if ((attribute & 0x0F) != ColourLightGrey) {
        look.attributes = A_BOLD;  // without colours a highlight is at least bold
    }
    Drawing.lookOf[attribute] = look;
    Drawing.lookMade[attribute] = true;
    return look;
}

void DrawModel() {
    int rows = std::min(ScreenRows, LINES);
    for (int row = 0; row < rows; ++row) {
        cchar_t line[ScreenColumns];
        for (int column = 0; column < ScreenColumns; ++column) {
            const ScreenCell& cell = Console.cells[row][column];
            CellLook look = LookOf(cell.attribute);
            wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode[cell.ch]), L'\0'};
            setcchar(&line[column], glyph, look.attributes, look.pair, nullptr);
        }
        // add_wchnstr neither wraps nor scrolls, so the bottom-right cell is safe.
        mvwadd_wchnstr(stdscr, row, 0, line, ScreenColumns);
    }
}

void DrawSizeNotice() {
    char notice[128];
    std::snprintf(notice, sizeof notice, "Please enlarge the terminal to %dx%d (now %dx%d).", SmallestTerminalColumns,
                  SmallestTerminalRows, COLS, LINES);
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, notice, COLS);
}

}  // namespace

void StartScreenDrawing() {
    Drawing = ScreenDrawing{};
    CellLook plain = LookOf(ColourLightGrey);
    wbkgdset(stdscr, static_cast<chtype>(' ') | COLOR_PAIR(plain.pair) | plain.attributes);
    leaveok(stdscr, TRUE);  // the terminal cursor is hidden; no need to move it back
    werase(stdscr);
}

void DrawScreen(bool repaintAll) {
    bool tooSmall = COLS < SmallestTerminalColumns || LINES < SmallestTerminalRows;
    if (tooSmall != Drawing.showingNotice) {
        werase(stdscr);
        Drawing.showingNotice = tooSmall;
    }
    if (tooSmall)
        DrawSizeNotice();
    else
        DrawModel();
    if (repaintAll) clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
}
