// The break request: Ctrl-C sets it (from a signal handler or from the input
// decoder), and the console acts on it at its next output or key read: the
// keyboard buffer is emptied, "^C" and a line end are written, and the
// program ends with status 255. input_pump.cpp acts on it while waiting.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t BreakRequested;

// Ends the program as a break does when a break is pending; else nothing.
void CheckBreak();
