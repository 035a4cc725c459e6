// The benchmark's view of a program in a pseudo-terminal: timed waits on
// what the emulator shows, waiting for the output to come to rest, and
// readings of the bytes sent. Starting the program, reading the pty into
// libvterm and sending keys is the end-to-end harness (tests/e2e/
// pty_session.h); what /proc says of the process is proc_readings.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/pty_session.h"

// Milliseconds on the monotonic clock, as a double for sub-millisecond times.
double BenchNowMs();

// What the harness's StartSession needs for a measured program: `argv` in
// `workingDirectory`, 80x25, standard output left on the pty (the peer
// menus draw there); standard error goes to a file (where the peer menus
// write the chosen tag).
SessionOptions MeasuredProgram(const std::vector<std::string>& argv, const std::string& workingDirectory);

// Reads the child's output until `condition` holds; the milliseconds from
// `startMs` (BenchNowMs) to the read that made it hold, or -1 after
// `timeoutMs` without it. Unlike the harness's WaitUntil it does not wait
// for the screen to rest, so the time is that of the first complete screen.
double WaitTimed(PtySession& session, const std::function<bool()>& condition, double startMs, int timeoutMs = kWaitMs);

// Reads the child's output until nothing has come for `quietMs`, at most
// `timeoutMs`. True when it came to rest.
bool WaitForQuiet(PtySession& session, int quietMs, int timeoutMs = kWaitMs);

// Keeps reading the child's output (so it never blocks on a full pty) for
// `durationMs`.
void ReadOutputFor(PtySession& session, int durationMs);

// How many sequences in `bytes` clear the whole screen: ED 2 or 3 (CSI 2 J,
// CSI 3 J), or ED 0 (CSI J) right after the cursor was sent home.
int CountFullClears(const std::string& bytes);

// The bytes of one full frame of the screen as it stands: the cursor sent
// home, then every one of the cells as UTF-8, with one SGR sequence wherever
// the colours change and a CR LF after each row but the last. The yardstick
// a program that rewrites the whole screen would pay for each update.
size_t FullFrameBytes(const PtySession& session);

// How a cell looks apart from its glyph: colours and reverse video, so that
// a highlight is found whatever way a program draws it.
struct CellLook {
    int foreground = 0;
    int background = 0;
    bool reverse = false;
    bool bold = false;
};
CellLook LookOfCell(const PtySession& session, int column, int row);
bool SameLook(const CellLook& a, const CellLook& b);

// The 1-based row and column where `text` (UTF-8) first stands, or row 0.
struct ScreenSpot {
    int row = 0;
    int column = 0;
};
ScreenSpot FindText(const PtySession& session, const std::string& text);

// The screen as numbered rows of text, for messages when a wait fails.
std::string DescribeBenchScreen(const PtySession& session);
