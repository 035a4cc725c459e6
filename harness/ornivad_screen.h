// What the end-to-end tests and the bench know of Ornivad's screens: the
// main menu's rows, where the highlight stands, what colour a row shows.
// Free of gtest, so the bench links it too. Starting the built binary and
// the gtest checks of a run are ornivad_run.h; the pty and the emulator
// behind it are pty_session.h.
#pragma once

#include <string>

#include "harness/pty_session.h"

// The pointer mark: code page 437's full block.
constexpr uint32_t kPointerMark = 0x2588;

// The main menu as the user sees it on rows 1 to 6, and the rows of its
// three viewers' entries.
extern const char* const kMainMenuRows[6];
constexpr int kHostsRow = 3;
constexpr int kDecksRow = 4;
constexpr int kDeckerRow = 5;

// The colour of a row's text: the foreground of its first non-blank cell
// when every non-blank cell of the row shares it, else -2; -3 for a blank
// row. The pointer mark, drawn in its own colour, is left out.
constexpr int kMixedColours = -2;
constexpr int kBlankRow = -3;
int RowColour(const PtySession& session, int row);

// The one row shown in the highlight colour (red), 0 when there is none,
// -1 when there are several.
int HighlightedRow(const PtySession& session);

// The main menu stands on rows 1 to 6 with the highlight on `highlightRow`.
bool MainMenuShown(const PtySession& session, int highlightRow);

// Waits until the main menu is shown with the highlight on `highlightRow`.
bool WaitForMainMenu(PtySession& session, int highlightRow = 3, int timeoutMs = kWaitMs);

// Waits until the highlight stands on `row` (whatever the screen shows).
bool WaitForHighlight(PtySession& session, int row, int timeoutMs = kWaitMs);

// Every cell of rows 1 to `rows` and columns 1 to 80 has a black background.
bool BackgroundIsBlack(const PtySession& session, int rows);

// The screen as text, for failure messages.
std::string DescribeScreen(const PtySession& session);
