// A scripted terminal for unit tests, fuzz targets and the listing bench: a
// fake clock and a queue of timed byte deliveries stand in for the real
// terminal (platform/host/terminal.h).
// ReadTerminalInput advances the fake clock to the next delivery, or by its
// timeout (cut short to an Esc deadline) when that comes first, and decodes
// the bytes with the real terminal's byte side (host/byte_input.h); when the script is used up and the caller
// would wait for ever, it throws ScriptExhausted so a test never hangs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "harness/terminal_bytes.h"

// Thrown by EndProcess: the program ended with `status`.
struct ProgramEnded {
    int status;
};

// Thrown when the program waits for input that the script does not hold.
struct ScriptExhausted {};

// Resets the clock to 0, empties the script and the captured output, and
// puts the console, keyboard, mouse, decoder and break flag back to their
// state at start-up.
void ResetScriptedTerminal();

// Decodes `count` bytes that arrived at `nowMs` as the terminal's read does
// and applies what they stand for, as the input pump does.
void FeedTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs);

// Settles an incomplete tail whose deadline has passed at `nowMs` (a lone
// Esc becomes the Esc key) and applies it.
void ExpireTerminalInput(int64_t nowMs);

// The clock time at which an incomplete tail expires, or -1 when none waits.
int64_t PendingInputDeadlineMs();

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
