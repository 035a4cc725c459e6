// The steps that the short and the long selection list share in each pass:
// the pointer mark at the last mouse cell, the pass's key code with a left
// click standing for Enter, and the pause that ends the pass. The lists
// themselves are selection_list.cpp and long_list.cpp.
#pragma once

#include <cstdint>

#include "platform/model/mouse.h"

constexpr int PassPauseMs = 100;

// Writes the pointer mark, the full block of code page 437, at the cell of
// `lastMouse` in the colour in force.
void DrawPointerMark(const MouseEvent& lastMouse);

// The key code of a pass: the key read when one waits, else a space. A left
// button alone on rows 1..lastRow gives Enter instead, and a key read in the
// same pass is dropped.
uint8_t TakePassKeyCode(const MouseEvent& lastMouse, int lastRow);
