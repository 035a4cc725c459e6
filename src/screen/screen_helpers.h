// The small screen helpers that the lists and the sheets share: parking the
// cursor on a blank cell, putting a text at a position, and where a list
// leaves the cursor between its drawings, all on the console model
// (platform/model/console.h).
#pragma once

#include <cstdint>

#include "platform/model/text.h"

// MoveCursor, colour 0, one space, MoveCursor again, colour 7: a blank cell
// with the cursor on it, later text in light grey.
void ParkCursor(uint8_t column, uint8_t row);

// MoveCursor to the position, then the text with no line end.
void PutTextAt(uint8_t column, uint8_t row, const Text& text);

// A cursor position, 1-based.
struct CursorCell {
    int column = 1;
    int row = 1;
};

CursorCell CurrentCursorCell();

// After a list is drawn, the cursor goes to column 1 of `row`, the start of
// the highlighted line (0: no line is highlighted, the cursor stays). The
// terminal hides the cursor, but screen readers and braille displays follow
// it to the highlight; the parked cell stays drawn, and the list puts the
// cursor back on it before it returns.
void FollowHighlight(int row);
