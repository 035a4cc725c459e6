// The break request (Ctrl-C): a flag that the terminal's signal handler or
// the input pump sets, and that the console acts on at its next output or
// key read: the keyboard buffer is emptied, "^C" and a line end are
// written, and the program ends with status 255.
#pragma once

#include <atomic>

// Lock-free, so a signal handler or another thread may set it.
extern std::atomic<int> BreakRequested;

// Ends the program as a break does when a break is pending; else nothing.
//
// The model's one call upward: ending the program is the run layer's, so
// this is defined in run/break.cpp, and the console (model/console.cpp)
// calls it before every output as the console acts on a break there.
void CheckBreak();
