// The real terminal's signals and job control (terminal_signals.cpp): the
// handlers that only note what came and wake the wait, the crash restore,
// Ctrl-Z and the foreground. terminal.cpp owns the terminal itself and
// gives job control the few operations below it needs.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>

// --- Defined in terminal_signals.cpp ---------------------------------------

// The pipe through which handlers wake the wait; an empty text, or why
// signal handling cannot be set up.
std::string OpenSignalWakePipe();

// The descriptor the wait polls for a signal, and emptying it afterwards
// (the notes stay for ActOnSignals).
int SignalWakeDescriptor();
void DrainSignalWakes();

// Routes every signal whose default is to end the process, before the
// terminal is taken over (see the table in terminal_signals.cpp).
void InstallSignalRoutes();

// While the terminal is not ours the ending signals take their default
// action at once; while it is, they are caught and end the program through
// its one way out.
void RouteEndingSignals(bool caught);

// What a crash handler writes to `descriptor` and the modes it sets there,
// prepared beforehand (it cannot build them); and whether our screen is on
// the terminal, for it to know whether to restore.
void PrepareEmergencyRestore(int descriptor, std::string_view bytes, const termios& shellModes);
void NoteTerminalShown(bool shown);

// A signal noted that a blocked write must give way to: a request to end, a
// break or a suspend.
bool SignalWantsAction();

// The number of a noted signal that asks to end, or 0.
int EndingSignal();

// Acts on what the handlers noted: Ctrl-Z suspends, a resume or a resize
// redraws or gives the terminal away. True when the caller should come back
// at once (an ending signal, a break, or anything acted on).
bool ActOnSignals();

// Our screen is no longer on the terminal. Restored only while the terminal
// is still ours: in the background even changing its modes would stop us
// (SIGTTOU), and what it shows belongs to its new owner.
void ForgetOrHideTerminal();

// While the terminal is not ours (continued in the background, or started
// there), the program touches it at every wait: a job in the background
// stops at its first read of the terminal (SIGTTIN's default action,
// "Stopped (tty input)"), as full-screen programs do, so that `fg`
// continues it with SIGCONT and it takes the terminal back, and it never
// draws meanwhile. Where the read cannot stop it (SIGTTIN ignored, or the
// job's shell gone: the read fails with EIO) the waits look for the
// foreground themselves (BackgroundLookMs) and take the terminal when it
// comes. A byte read because the foreground came meanwhile is decoded as
// arrived at `nowMs`.
void ClaimTerminalFromBackground(int64_t nowMs);
constexpr int BackgroundLookMs = 100;

// Whether our process group is the terminal's foreground: only then may we
// draw on it or change its modes.
bool InForeground();

// --- Defined in terminal.cpp, for job control -------------------------------

int TerminalDescriptor();
bool TerminalIsShown();
// Puts our modes and screen on the terminal and draws the model.
void ShowTerminal(bool repaintAll);
// Gives the terminal back (our modes off, the shell's modes).
void HideTerminal();
// Our screen is no longer on the terminal, without touching it.
void ForgetTerminalShown();
// Takes the terminal's current size; true when it changed.
bool TakeTerminalSize();
// Draws the whole screen again.
void RepaintTerminal();
