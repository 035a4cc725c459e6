// A scripted terminal for unit tests, fuzz targets and the listing bench: a
// fake clock and a queue of timed byte deliveries stand in for the real
// terminal (platform/host/terminal.h).
// ReadTerminalBytes advances the fake clock to the next delivery, or by its
// timeout when that comes first; when the script is used up and the caller
// would wait for ever, it throws ScriptExhausted so a test never hangs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "harness/terminal_bytes.h"

// Thrown by ExitProcess: the program ended with `status`.
struct ProgramEnded {
    int status;
};

// Thrown when the program waits for input that the script does not hold.
struct ScriptExhausted {};

// Resets the clock to 0, empties the script and the captured output, and
// puts the console, keyboard, mouse, decoder and break flag back to their
// state at start-up.
void ResetScriptedTerminal();

// Delivers `bytes` `afterMs` milliseconds after the previous delivery (or
// after the clock's time when the script was last empty).
void ScriptBytes(int afterMs, std::string_view bytes);
// Raises the break request (as Ctrl-C would) `afterMs` after the previous step.
void ScriptBreak(int afterMs);

// The fake clock, in milliseconds.
int64_t ScriptedNowMs();
void AdvanceScriptedClock(int ms);

// How many steps of the script are still waiting.
int ScriptStepsLeft();

// What the program wrote to standard output and standard error.
const std::string& CapturedStandardOutput();
const std::string& CapturedStandardError();

// How often PresentScreen ran.
int PresentCount();

// The console model as rows of text (CP437 bytes, trailing blanks kept),
// row 1 first, and one row of it.
std::string ScreenRowText(int row);
// The foreground colour of the cell at 1-based column, row.
int ScreenColourAt(int column, int row);
