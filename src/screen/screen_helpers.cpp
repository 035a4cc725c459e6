// The two small screen helpers: parking the cursor on a blank cell and
// putting a text at a position.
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
