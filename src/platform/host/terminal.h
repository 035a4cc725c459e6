// The terminal seam: everything that touches the real terminal, the clock
// and the process. host/terminal.cpp implements it on /dev/tty with ncurses
// for output; the unit tests link a scripted implementation instead
// (harness/scripted_terminal.cpp), with a fake clock. Nothing here decides to
// end the program: each operation reports what happened and the run layer
// (run/input_pump.h, run/runtime.h) acts on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/model/input_decoder.h"

// Takes over the controlling terminal: alternate screen, hidden cursor,
// mouse reporting, signal handlers. Afterwards the console model can be
// shown with PresentScreen. Returns an empty text, or when there is no
// terminal to draw on, one line that says why and what to do (the terminal
// is then as it was found).
std::string OpenTerminal();

// How the terminal sends its input, known once OpenTerminal succeeded: the
// strings of its keys from its description, how long a lone Esc waits
// (ESCDELAY), and whether it sends UTF-8 (the locale's character set).
struct TerminalInputForm {
    std::vector<KeyString> keys;
    int escapeDelayMs = EscapeDelayMs;
    bool utf8 = true;
};
TerminalInputForm TerminalInput();

// Gives the terminal back as it was found. Idempotent: a second call does
// nothing. Safe to call when OpenTerminal never ran or failed.
void CloseTerminal();

// Shows the console model on the terminal; only changed cells are sent.
void PresentScreen();

enum TerminalReadKind : uint8_t {
    TerminalBytes,   // `count` bytes arrived
    TerminalQuiet,   // the time ran out, or a signal was taken care of
    TerminalSignal,  // `signal` (SIGTERM, SIGHUP, SIGQUIT) asks to end
    TerminalGone,    // the terminal hung up or was closed
};

struct TerminalRead {
    TerminalReadKind kind = TerminalQuiet;
    int count = 0;
    int signal = 0;
};

// Waits at most `timeoutMs` (-1: no limit) for bytes from the terminal and
// stores up to `capacity` of them. Signal handlers only note what came; this
// is where it is looked at. A resize or a resume after Ctrl-Z redraws and
// Ctrl-Z itself suspends, here; Ctrl-C sets BreakRequested
// (model/break_request.h) and the read comes back quiet for the caller to
// act; SIGTERM, SIGHUP and SIGQUIT come back as TerminalSignal until the
// caller ends the program.
TerminalRead ReadTerminalBytes(uint8_t* buffer, int capacity, int timeoutMs);

// Milliseconds on a monotonic clock.
int64_t NowMs();

// Writes to the process's standard output and standard error, unbuffered.
void WriteStandardOutput(std::string_view bytes);
void WriteStandardError(std::string_view bytes);

// Ends the process with `status`: the last step of EndProgram
// (run/runtime.h), which is its only caller.
[[noreturn]] void ExitProcess(int status);
