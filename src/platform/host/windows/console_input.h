// The Windows console's input records in the program's own terms: a key
// record becomes the key code the POSIX host's byte decoder gives for the
// same key (model/input_decoder.h), a mouse record the buttons held and the
// cell as they are. Pure functions of one record: console_terminal.cpp
// reads the records and hands out what these make of them.
#pragma once

#include <windows.h>

#include "platform/host/terminal_input.h"

// What one key record stands for: a key code (TerminalInputKey), a break
// (TerminalInputBreak, for Ctrl+Break and Ctrl-C when they come as keys), or
// nothing (false): key-up records, lone Shift, Ctrl, Alt and lock keys, and
// keys that have no code.
//
// Characters are their code page 437 codes; extended keys are 0 and the
// scan code (Up 0,72, F11 0,133, F12 0,134, Shift-Tab 0,15), whatever
// Shift, Ctrl or Alt is held with them, as terminals report them; Alt with
// a letter or digit is 0 and that key's scan code; Ctrl with Alt and a
// character (AltGr) types the character. The repeat count is the caller's.
bool ConsoleKeyInput(const KEY_EVENT_RECORD& record, TerminalInput& input);

// The mouse change of one mouse record: the buttons held (1 left, 2 right,
// 4 middle), the 0-based cell, and wheel notches (negative: up).
MouseChange ConsoleMouseChange(const MOUSE_EVENT_RECORD& record);
