// The terminal seam: everything that touches the real terminal, the clock
// and the process. terminal.cpp implements it on /dev/tty with terminfo for
// output; the tests link a scripted implementation instead, with a fake
// clock. input_pump.h builds the program's waiting on top of it.
#pragma once

#include <cstdint>
#include <string_view>

// Takes over the controlling terminal: alternate screen, hidden cursor,
// mouse reporting, signal handlers. Afterwards the console model can be
// shown with PresentScreen. Ends the program with a message when there is
// no terminal.
void StartTerminal();

// Gives the terminal back as it was found. Idempotent: a second call does
// nothing. Safe to call when StartTerminal never ran.
void StopTerminal();

// Shows the console model on the terminal; only changed cells are sent.
void PresentScreen();

// Waits at most `timeoutMs` (-1: no limit) for bytes from the terminal and
// stores up to `capacity` of them. Returns the count, 0 when the time ran
// out or a signal came in first. Acts itself on a resize, a suspend and a
// request to terminate. When the terminal has gone, it ends the program.
// Signal handlers only note what came; this is where it is acted on:
// Ctrl-C sets BreakRequested (break.h) and returns 0 for the caller to act;
// a resize or a resume after Ctrl-Z redraws; SIGTERM, SIGHUP and SIGQUIT end
// the program through EndProgram with status 128 + the signal's number, and
// a terminal that has gone away ends it with 128 + SIGHUP (129).
int ReadTerminalBytes(uint8_t* buffer, int capacity, int timeoutMs);

// Milliseconds on a monotonic clock.
int64_t NowMs();

// Writes to the process's standard output and standard error, unbuffered.
void WriteStandardOutput(std::string_view bytes);
void WriteStandardError(std::string_view bytes);

// Ends the process with `status`. Callers go through EndProgram (runtime.h).
[[noreturn]] void ExitProcess(int status);
