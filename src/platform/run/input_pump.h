// Waiting and taking in input: the program's only blocking points. Each
// wait shows the console model on the terminal, then sleeps in the terminal
// (host/terminal.h) until input arrives or a timer is due, and applies what
// the host decoded to the keyboard buffer, the mouse driver and the break
// flag. A terminating signal or a lost terminal ends
// the program here; a pending break is acted on.
#pragma once

#include <cstdint>

// Takes in what the terminal has within `timeoutMs` (0: only what is there).
void PumpInput(int timeoutMs);

// Sleeps until something may have changed for the keyboard or the mouse:
// input from the terminal (an Esc settled on its deadline among it) or a
// mouse auto-repeat coming due.
// This is what a poll loop calls instead of polling again at once.
void IdleUntilInput();

// Waits `ms` milliseconds, taking in input meanwhile.
void PauseMs(int ms);

// The clock the waits run on, in milliseconds (the terminal's, or the
// tests' fake one): for pacing work that does not wait, such as a search's
// progress.
int64_t WaitClockMs();

// Applies inputs as the terminal's read decoded them (host/terminal.h):
// the pump's own step, open to the tests and the fuzz targets.
struct TerminalInput;
void ApplyTerminalInputs(const TerminalInput* inputs, int count);
