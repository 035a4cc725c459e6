// The screen update: what the terminal shows now (the front) against the
// console model, and the bytes that make the terminal show the model, with
// the fewest bytes it can find: changed cells only, the cheapest cursor
// move to each, only the colour changes needed, and rows that moved (a long
// list scrolled) moved on the terminal too where it can (a scroll region,
// insert and delete line) and that costs less. A pure function: the
// terminal layer writes the bytes (in one write) and owns the front.
// terminal_caps.h says what the terminal can do, glyph_encoding.h how each
// glyph is sent.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/glyph_encoding.h"
#include "platform/host/terminal_caps.h"
#include "platform/model/console.h"

// The colours and modes the terminal writes with.
struct TerminalPen {
    int foreground = -1;  // ANSI colour number; -1 the terminal's own
    int background = -1;
    bool bold = false;
    bool mark = false;       // the highlight's mark without colour (caps.markOn) is on
    bool alternate = false;  // the alternate character set is on
    bool operator==(const TerminalPen&) const = default;
};

// What the terminal shows and where its cursor and pen stand. Positions are
// 0-based. Fresh or forgotten, nothing is known and the next update repaints
// every cell.
struct ScreenFront {
    ScreenCell cells[ScreenRows][ScreenColumns];
    bool cellsKnown = false;
    bool rowLost[ScreenRows] = {};  // the row's cells are not known (scrolled in without bce)
    bool penKnown = false;
    TerminalPen pen;
    int cursorRow = -1;  // -1: unknown
    int cursorColumn = -1;
    bool noticeShown = false;  // the size notice stands on the terminal
    int terminalColumns = ScreenColumns;
    int terminalRows = ScreenRows;
};

// Forgets everything the front knows, keeping the terminal's size: for a
// terminal that was drawn on by others (after a resume) or resized.
void ForgetScreenFront(ScreenFront& front);

// Appends to `bytes` what makes a terminal that shows `front` show `model`
// at its top-left: the rows the terminal has (at most 25), all 80 columns
// (the caller shows the size notice instead when fewer fit), and the
// cursor on the model's cursor cell (where the terminal has that row), as
// screen readers follow it. Afterwards `front` is the model and the cursor
// and pen where the bytes left them; an unchanged model appends nothing.
// Cells outside the model are only ever blanked in light grey on black, by
// a full repaint. Needs cursor addressing (caps.cursorAddress) and a
// terminal that does not add a CR to a LF it is sent.
void AppendScreenUpdate(const ConsoleState& model, const TerminalCaps& caps, const GlyphEncoding& glyphs,
                        ScreenFront& front, std::string& bytes);

// Appends a cleared screen with `notice` (ASCII) on its first row, cut to
// the terminal's width, once for each size: a second call with the notice
// still standing appends nothing. The model is repainted in full after it.
void AppendSizeNotice(std::string_view notice, const TerminalCaps& caps, ScreenFront& front, std::string& bytes);
