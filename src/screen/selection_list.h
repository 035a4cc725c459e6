// The selection list: shows lines 1..last of a MenuLines copy on a cleared
// screen, highlights one of the lines first..last, and lets the user move the
// highlight and choose with Up, Down, H, P, Enter, Esc or the mouse. Also the
// two small screen helpers that the sheets use. The wait that ends a sheet
// is in wait_for_key.h.
#pragma once

#include <cstdint>

#include "screen/menu_lines.h"

// Returns the chosen line (first..last), or 0 after Esc.
// Callers keep 1 <= first <= last + 1 and last <= 20.
uint8_t ChooseFromList(uint8_t first, uint8_t last, MenuLines lines);

// MoveCursor, colour 0, one space, MoveCursor again, colour 7: a blank cell
// with the cursor on it, later text in light grey.
void ParkCursor(uint8_t column, uint8_t row);

// MoveCursor to the position, then the text with no line end.
void PutTextAt(uint8_t column, uint8_t row, const Text& text);
