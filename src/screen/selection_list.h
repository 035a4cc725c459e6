// The selection list: shows lines 1..last of a MenuLines copy on a cleared
// screen, highlights one of the lines first..last, and lets the user move the
// highlight and choose with Up, Down, H, P, Enter, Esc or the mouse. The
// screen helpers are screen_helpers.h; the wait that ends a sheet is
// wait_for_key.h.
#pragma once

#include <cstdint>

#include "screen/menu_lines.h"

// Returns the chosen line (first..last), or 0 after Esc.
// Callers keep 1 <= first <= last + 1 and last <= 20.
uint8_t ChooseFromList(uint8_t first, uint8_t last, MenuLines lines);
