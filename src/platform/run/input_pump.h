// Waiting and taking in input: the program's only blocking points. Each
// wait shows the console model on the terminal, then sleeps in the terminal
// (host/terminal.h) until bytes arrive or a timer is due, decodes what came
// (model/input_decoder.h) and applies it to the keyboard buffer, the mouse
// driver and the break flag. A terminating signal or a lost terminal ends
// the program here; a pending break is acted on.
#pragma once

#include <cstdint>

// Takes in what the terminal has within `timeoutMs` (0: only what is there).
void PumpInput(int timeoutMs);

// Sleeps until something may have changed for the keyboard or the mouse:
// bytes from the terminal, an Esc deadline or a mouse auto-repeat coming due.
// This is what a poll loop calls instead of polling again at once.
void IdleUntilInput();

// Waits `ms` milliseconds, taking in input meanwhile.
void PauseMs(int ms);

// The clock the waits run on, in milliseconds (the terminal's, or the
// tests' fake one): for pacing work that does not wait, such as a search's
// progress.
int64_t WaitClockMs();

// Takes the terminal's input form (host/terminal.h) into the decoder: its
// key strings, its Esc wait, UTF-8 or not. Called once the terminal is open.
struct TerminalInputForm;
void UseTerminalInputForm(const TerminalInputForm& form);

// Decodes `count` bytes that arrived at `nowMs` and applies what they stand
// for. The pump's own step, open to the tests and the fuzz targets.
void FeedTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs);

// Settles an incomplete tail whose deadline has passed at `nowMs` (a lone
// Esc becomes the Esc key).
void ExpireTerminalInput(int64_t nowMs);

// The clock time at which an incomplete tail expires, or -1 when none waits.
int64_t PendingInputDeadlineMs();

// Forgets any incomplete tail (used at start-up and by tests).
void ResetInputDecoder();
