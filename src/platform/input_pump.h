// Waiting: the program's only blocking points. Each shows the console model
// on the terminal, then sleeps until input arrives (or a timer is due) and
// feeds what arrived to the input decoder. A pending break is acted on.
#pragma once

// Takes in what the terminal has within `timeoutMs` (0: only what is there).
void PumpInput(int timeoutMs);

// Sleeps until something may have changed for the keyboard or the mouse:
// bytes from the terminal, an Esc deadline or a mouse auto-repeat coming due.
// This is what a poll loop calls instead of polling again at once.
void IdleUntilInput();

// Waits `ms` milliseconds, taking in input meanwhile.
void PauseMs(int ms);
