// The terminal seam: everything that touches the real terminal, the clock
// and the process, in the program's own terms: decoded input (a key code, a
// mouse change with the buttons held, a break, a request to end, the
// terminal gone, quiet) and a console model to show. host/terminal.cpp
// implements it on /dev/tty with its terminfo description, turning the bytes
// it reads into input with host/byte_input.h; the unit tests link a scripted
// implementation instead (harness/scripted_terminal.cpp), with a fake clock.
// Nothing here decides to end the program: each operation reports what
// happened and the run layer (run/input_pump.h, run/runtime.h) acts on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/terminal_input.h"

// Before OpenTerminal: no mouse reporting is asked for, so the terminal
// keeps the mouse for its own selection and the program has no mouse.
void LeaveMouseToTerminal();

// Takes over the controlling terminal: alternate screen, hidden cursor,
// mouse reporting (each where the terminal has it), signal handlers, and the
// way its input is decoded.
// Afterwards the console model can be shown with PresentScreen. Returns an
// empty text, or when there is no terminal to draw on, one line that says
// why and what to do (the terminal is then as it was found).
std::string OpenTerminal();

// Gives the terminal back as it was found. Idempotent: a second call does
// nothing. Safe to call when OpenTerminal never ran or failed.
void CloseTerminal();

// Shows the console model on the terminal; only changed cells are sent.
void PresentScreen();

// Waits at most `timeoutMs` (-1: no limit) for input and stores up to
// `capacity` inputs decoded from what arrived; returns how many. 0 is quiet:
// the time ran out, or a signal, a resize or a resume was taken care of
// inside. Inputs decoded but not yet handed out come first, without waiting.
// The host keeps its own pending state (an incomplete sequence with its Esc
// deadline, the buttons held) and never returns later than that deadline.
// A resize or a resume after Ctrl-Z redraws and Ctrl-Z itself suspends,
// here; a job in the background stops here until `fg`. Ctrl-C as a signal
// sets BreakRequested (model/break_request.h) and comes back quiet for the
// caller to act. A request to end (TerminalInputEnd) and a lost terminal
// (TerminalInputGone) come back on every call until the caller ends the
// program.
int ReadTerminalInput(TerminalInput* inputs, int capacity, int timeoutMs);

// Milliseconds on a monotonic clock.
int64_t NowMs();

// Writes all of `bytes` to the process's standard output or standard error,
// unbuffered; 0, or the system's error number when a write failed.
int WriteStandardOutput(std::string_view bytes);
int WriteStandardError(std::string_view bytes);

// Lets a write to a closed pipe end the process by SIGPIPE, quietly, as it
// ends other filters, even when the caller left that signal ignored: for
// the exports, which never open the terminal.
void EndOnClosedPipe();

// Ends the process with `status`: the last step of EndProgram
// (run/runtime.h), which is its only caller.
[[noreturn]] void EndProcess(int status);
