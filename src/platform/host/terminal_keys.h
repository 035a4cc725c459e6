// What the running terminal's description and environment say about its
// input: the strings its keys send (from terminfo, through ncurses' terminfo
// library) and how long a lone Esc may wait for the rest of a sequence
// (ESCDELAY, as ncurses reads it). host/terminal.cpp hands both to its byte
// side (byte_input.h) at start-up; the decoder (model/input_decoder.h) uses
// them.
#pragma once

#include <vector>

#include "platform/model/input_decoder.h"

// The key strings of the terminal description set up last (setupterm or
// newterm) that the decoder should weigh against its own tables: those that
// begin with ESC or an 8-bit control, without any delay written into them. A
// key string that is a single control byte stays the key that byte is when
// typed (^H Backspace, ^J Enter, ^? Backspace where the description gives it
// to both keys), but for ^? as Delete where the description's Backspace is
// another string. Keypad 5 given as a digit of the application keypad stays
// that digit.
std::vector<KeyString> ReadTerminalKeyStrings();

// ESCDELAY from the environment in milliseconds, capped at 10000; the
// decoder's default when it is not set or not a whole number of 0 or more.
int EscapeDelayFromEnvironment();
