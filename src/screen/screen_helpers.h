// The two small screen helpers that the lists and the sheets share: parking
// the cursor on a blank cell and putting a text at a position, both on the
// console model (platform/model/console.h).
#pragma once

#include <cstdint>

#include "platform/model/text.h"

// MoveCursor, colour 0, one space, MoveCursor again, colour 7: a blank cell
// with the cursor on it, later text in light grey.
void ParkCursor(uint8_t column, uint8_t row);

// MoveCursor to the position, then the text with no line end.
void PutTextAt(uint8_t column, uint8_t row, const Text& text);
