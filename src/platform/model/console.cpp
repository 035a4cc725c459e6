// The console model's operations: clearing, cursor, colour, and output that
// wraps after column 80 and scrolls off row 25. terminal.cpp shows the model;
// nothing here knows about the terminal.
#include "platform/model/console.h"

#include <algorithm>
#include <charconv>

#include "platform/model/break_request.h"

ConsoleState Console;

namespace {

ScreenCell BlankCell() { return ScreenCell{' ', Console.attribute}; }

// Row by row: naming the row past the last one, even only to take its
// address, would index the cell array out of its bounds.
void ScrollUp() {
    for (int row = 1; row < ScreenRows; ++row) {
        std::copy(std::begin(Console.cells[row]), std::end(Console.cells[row]), std::begin(Console.cells[row - 1]));
    }
    std::fill(std::begin(Console.cells[ScreenRows - 1]), std::end(Console.cells[ScreenRows - 1]), BlankCell());
}

void LineFeed() {
    if (Console.cursorRow == ScreenRows)
        ScrollUp();
    else
        ++Console.cursorRow;
}

// Puts one byte at the cursor and advances, wrapping after column 80.
void PutChar(uint8_t ch) {
    Console.cells[Console.cursorRow - 1][Console.cursorColumn - 1] = ScreenCell{ch, Console.attribute};
    if (Console.cursorColumn == ScreenColumns) {
        Console.cursorColumn = 1;
        LineFeed();
    } else {
        ++Console.cursorColumn;
    }
}

}  // namespace

void StartConsole() {
    Console = ConsoleState{};
    Console.attribute = ColourLightGrey;
    for (auto& row : Console.cells) std::fill(std::begin(row), std::end(row), BlankCell());
}

void ClearScreen() {
    CheckBreak();
    for (auto& row : Console.cells) std::fill(std::begin(row), std::end(row), BlankCell());
    Console.cursorColumn = 1;
    Console.cursorRow = 1;
}

void MoveCursor(int column, int row) {
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
    Console.cursorColumn = column;
    Console.cursorRow = row;
}

int CursorRow() { return Console.cursorRow; }

int CursorColumn() { return Console.cursorColumn; }

void SetTextColour(uint8_t colour) {
    Console.attribute = static_cast<uint8_t>((Console.attribute & 0xF0) | (colour & 0x0F));
}

// Every byte is a character: record data can hold any byte, and each shows
// as its glyph, so no byte acts as a control code here.
void WriteText(std::string_view bytes) {
    CheckBreak();
    for (char c : bytes) PutChar(static_cast<uint8_t>(c));
}

void WriteText(const Text& text) { WriteText(TextView(text)); }

void WriteChar(uint8_t ch) {
    CheckBreak();
    PutChar(ch);
}

void WriteNumber(int value, int width) {
    char digits[16];
    int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    CheckBreak();
    for (int i = length; i < width; ++i) PutChar(' ');
    WriteText(std::string_view(digits, static_cast<size_t>(length)));
}

void EndLine() {
    CheckBreak();
    Console.cursorColumn = 1;
    LineFeed();
}
