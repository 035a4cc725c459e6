// Fuzz target: the console model over arbitrary sequences of clears, cursor
// moves, colours, texts, characters, numbers and line ends. Beside it runs a
// plain reference model written from the console's contract (console.h):
// after every operation both must hold the same cells, cursor and colour.
// The other targets are record_file_fuzz.cpp and input_decoder_fuzz.cpp.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"

namespace {

// The abort is what libFuzzer catches as a crash, so the input that led here is saved and can be
// run again.
void Fail(const char* what) {
    std::fprintf(stderr, "console_fuzz: %s\n", what);
    std::abort();
}

// The contract, cell by cell: 0-based row and column here.
struct ReferenceConsole {
    ScreenCell cells[ScreenRows][ScreenColumns];
    int column = 0;
    int row = 0;
    uint8_t attribute = ColourLightGrey;

    // Fills with the current attribute, not the starting one, and leaves the cursor alone; a clear
    // homes it separately.
    void Blank() {
        for (auto& line : cells)
            for (ScreenCell& cell : line) cell = ScreenCell{' ', attribute};
    }
    // Keeps the column, so callers that want a new line set it to 0 themselves.
    void LineFeed() {
        if (row < ScreenRows - 1) {
            ++row;
            return;
        }
        // Source and target rows overlap, which memmove allows and memcpy does not.
        std::memmove(cells[0], cells[1], sizeof(ScreenCell) * ScreenColumns * (ScreenRows - 1));
        for (ScreenCell& cell : cells[ScreenRows - 1]) cell = ScreenCell{' ', attribute};
    }
    // Every byte takes a cell, control bytes included. The wrap comes at once, not with the next
    // character: filling the last cell of the last row scrolls the screen straight away.
    void Put(uint8_t ch) {
        cells[row][column] = ScreenCell{ch, attribute};
        if (++column == ScreenColumns) {
            column = 0;
            LineFeed();
        }
    }
    // Takes 1-based coordinates. If either is out of range the whole move is dropped, not clamped.
    void Move(int c, int r) {
        if (c >= 1 && c <= ScreenColumns && r >= 1 && r <= ScreenRows) column = c - 1, row = r - 1;
    }
    // Pads on the left and never cuts: -42 in width 5 gives two spaces and "-42", while a width of
    // 3 or less, negative ones included, gives no padding.
    void Number(int value, int width) {
        std::string digits = std::to_string(value);
        for (int i = static_cast<int>(digits.size()); i < width; ++i) Put(' ');
        for (char c : digits) Put(static_cast<uint8_t>(c));
    }
};

void ExpectSame(const ReferenceConsole& reference) {
    if (Console.cursorColumn != reference.column + 1 || Console.cursorRow != reference.row + 1)
        Fail("cursor differs from the reference");
    if (CursorRow() != Console.cursorRow || CursorColumn() != Console.cursorColumn) Fail("cursor query differs");
    if (Console.attribute != reference.attribute) Fail("attribute differs from the reference");
    // Padding bytes inside a cell could differ between equal cells and make memcmp report a false
    // difference.
    static_assert(sizeof(ScreenCell) == 2, "cells compare as bytes");
    if (std::memcmp(Console.cells, reference.cells, sizeof Console.cells) != 0)
        Fail("a cell differs from the reference");
}

// The order gives saved inputs their meaning: moving or adding an operation makes old corpus files
// run other sequences. OperationCount must stay last, as it bounds the choice.
enum Operation : uint8_t { Clear, Move, Colour, Write, WriteTextOp, Char, Number, Line, OperationCount };

void Apply(FuzzedDataProvider& provider, ReferenceConsole& reference) {
    // The provider takes numbers from the end of the input and strings from its front.
    switch (provider.ConsumeIntegralInRange<uint8_t>(0, OperationCount - 1)) {
        case Clear:
            ClearScreen();
            reference.Blank();
            reference.column = reference.row = 0;
            break;
        case Move: {
            // The ranges reach past the screen's edges so that refused moves are tried too.
            int column = provider.ConsumeIntegralInRange<int>(-3, 84);
            int row = provider.ConsumeIntegralInRange<int>(-3, 28);
            MoveCursor(column, row);
            reference.Move(column, row);
            break;
        }
        case Colour: {
            uint8_t colour = provider.ConsumeIntegral<uint8_t>();
            SetTextColour(colour);
            // Only the low four bits change: attribute 0x17 with colour 0x2C becomes 0x1C.
            reference.attribute = static_cast<uint8_t>((reference.attribute & 0xF0) | (colour & 0x0F));
            break;
        }
        case Write: {
            std::string bytes = provider.ConsumeRandomLengthString(400);
            WriteText(bytes);
            for (char c : bytes) reference.Put(static_cast<uint8_t>(c));
            break;
        }
        case WriteTextOp: {
            std::string bytes = provider.ConsumeRandomLengthString(300);
            Text text =
                MakeTextFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                  provider.ConsumeIntegralInRange<int>(0, MaxTextLength));
            WriteText(text);
            // Reads back the text as built, so this checks how it is written, not how
            // MakeTextFromBytes cut it.
            for (int i = 0; i < text.length; ++i) reference.Put(text.chars[i]);
            break;
        }
        case Char: {
            uint8_t ch = provider.ConsumeIntegral<uint8_t>();
            WriteChar(ch);
            reference.Put(ch);
            break;
        }
        case Number: {
            // Values of every size; widths as the sheets use them and beyond.
            int value = provider.ConsumeIntegral<int>();
            int width = provider.ConsumeIntegralInRange<int>(-5, 200);
            WriteNumber(value, width);
            reference.Number(value, width);
            break;
        }
        case Line:
            EndLine();
            reference.column = 0;
            reference.LineFeed();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The console is global and outlives one input; without the reset a failure could depend on
    // earlier inputs.
    ResetScriptedTerminal();
    ReferenceConsole reference;
    reference.Blank();
    ExpectSame(reference);
    FuzzedDataProvider provider(data, size);
    // Ends because each Apply consumes at least the byte that picks its operation.
    while (provider.remaining_bytes() > 0) {
        Apply(provider, reference);
        // Comparing after each step stops at the first operation that diverges, before a later
        // clear or scroll can hide it.
        ExpectSame(reference);
    }
    return 0;
}
