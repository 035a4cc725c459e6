// The 80x25 console: a model of cells (a code page 437 byte and a colour
// attribute), the cursor and the colour in force, changed only through the
// operations below. terminal.h shows the model on the user's terminal;
// keyboard.h and mouse.h own input; this file owns output.
//
// Positions are 1-based: column 1..80, row 1..25. Every output operation
// first acts on a pending break request (see break_request.h), as the console would
// at its next output.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/model/text.h"

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// Console colour numbers (not terminal colour numbers).
enum ConsoleColour : uint8_t {
    ColourBlack = 0,
    ColourRed = 4,
    ColourLightGrey = 7,
};

// One character cell: a code page 437 byte and an attribute whose low four
// bits are the foreground colour and whose high four bits are the background.
struct ScreenCell {
    uint8_t ch = ' ';
    uint8_t attribute = ColourLightGrey;
};

struct ConsoleState {
    ScreenCell cells[ScreenRows][ScreenColumns];
    int cursorColumn = 1;                 // 1..80
    int cursorRow = 1;                    // 1..25
    uint8_t attribute = ColourLightGrey;  // colours of later output
};

// The one console of the program. Tests read and reset it directly.
extern ConsoleState Console;

// Makes the attribute in force the one of a fresh screen (light grey on
// black, no blink) and blanks the model. Call once at start-up.
void StartConsole();

// All cells blank in the current colours; cursor to column 1, row 1.
void ClearScreen();

// Moves the cursor; a position outside 1..80, 1..25 is ignored.
void MoveCursor(int column, int row);

// The cursor's row, from 1.
int CursorRow();
int CursorColumn();

// Sets the foreground of later output (0..15); the background stays.
void SetTextColour(uint8_t colour);

// Writes at the cursor in the current colours. After column 80 output
// continues on the next row; leaving row 25 scrolls the screen up one row,
// the new bottom row blank in the current colours.
void WriteText(const Text& text);
void WriteText(std::string_view bytes);
void WriteChar(uint8_t ch);

// Writes `value` in signed decimal, with `width - length` blanks in front
// when the width is larger than its length (the minus sign counts).
void WriteNumber(int value, int width);

// Carriage return and line feed: column 1 of the next row, scrolling at the
// bottom.
void EndLine();
