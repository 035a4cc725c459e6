// The bytes that show the console model on the real terminal: our own screen
// update (platform/host/screen_update.h) against a copy of what the terminal
// shows, the glyphs in the locale's charset, and the notice shown while the
// terminal is too small. terminal.cpp owns the terminal around it (set-up,
// signals, input, resize, the writing) and is its only caller.
#pragma once

#include <string>

#include "platform/host/terminal_caps.h"

// The smallest terminal that shows the screen: row 25 may be cut off, since
// the program leaves it blank but for the pointer mark.
constexpr int SmallestTerminalColumns = 80;
constexpr int SmallestTerminalRows = 24;

// Call once the terminal's capabilities are read and LC_CTYPE is set: the
// glyphs follow the locale's charset. Nothing is known of the terminal's
// content yet, so the first update repaints it all.
void StartScreenDrawing(const TerminalCaps& caps);

// The terminal's size, whenever it is taken; a change repaints everything at
// the next update.
void SetScreenSize(int columns, int rows);

// Whether long updates are wrapped in the synchronised-update marks (off
// until the terminal has said it has them).
void UseSynchronizedUpdates(bool use);

// Appends what makes the terminal show the model (or the size notice):
// nothing when it shows it already. `repaintAll` repaints every cell, for a
// terminal whose content is unknown (after a resize or a resume).
void AppendScreenBytes(bool repaintAll, std::string& bytes);

// Forgets what the terminal shows, after an update that did not reach it
// whole.
void ForgetShownScreen();
