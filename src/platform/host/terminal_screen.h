// Drawing the console model with ncurses, for the real terminal only: colour
// pairs for console attributes, code page 437 glyphs, and the notice shown
// while the terminal is too small. terminal_screen.cpp implements it;
// terminal.cpp owns set-up, signals and input, and is its only caller.
#pragma once

// The smallest terminal that shows the screen: row 25 may be cut off, since
// the program leaves it blank but for the pointer mark.
constexpr int SmallestTerminalColumns = 80;
constexpr int SmallestTerminalRows = 24;

// Call after newterm and start_color: forgets the colour pairs made so far,
// makes the background black and blanks the window.
void StartScreenDrawing();

// Draws the model (or the size notice) into the window and sends what
// changed. `repaintAll` repaints every cell, for a terminal whose content is
// unknown (after a resize or a resume).
void DrawScreen(bool repaintAll);
