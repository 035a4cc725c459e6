// The small screen helpers: parking the cursor on a blank cell, putting a
// text at a position, the cursor on the highlighted line.
#include "screen/screen_helpers.h"

#include "platform/model/console.h"

void ParkCursor(uint8_t column, uint8_t row) {
    MoveCursor(column, row);
    SetTextColour(ColourBlack);
    WriteChar(' ');
    MoveCursor(column, row);
    SetTextColour(ColourLightGrey);
}

void PutTextAt(uint8_t column, uint8_t row, const Text& text) {
    MoveCursor(column, row);
    WriteText(text);
}

CursorCell CurrentCursorCell() { return CursorCell{CursorColumn(), CursorRow()}; }

void FollowHighlight(int row) {
    if (row > 0) MoveCursor(1, row);
}
