// A terminal emulator (libvterm) of a given size for unit tests of the
// screen update: bytes go in, cells come out, so a test can check what a
// terminal would show rather than how the bytes spell it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

struct EmulatedCell {
    char32_t glyph = U' ';
    int foreground = -1;  // ANSI colour number, -1 the terminal's own
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

struct EmulatedScreen {
    VTerm* vterm = nullptr;
    VTermScreen* screen = nullptr;
    int columns = 80;
    int rows = 25;

    EmulatedScreen(int columns, int rows);
    ~EmulatedScreen();
    EmulatedScreen(const EmulatedScreen&) = delete;
    EmulatedScreen& operator=(const EmulatedScreen&) = delete;
};

// Feeds bytes to the emulator as a terminal would receive them.
void FeedEmulator(EmulatedScreen& screen, std::string_view bytes);

// The cell at 0-based (column, row).
EmulatedCell EmulatedCellAt(const EmulatedScreen& screen, int column, int row);

// The cursor's 0-based position.
struct EmulatedCursor {
    int column = 0;
    int row = 0;
};
EmulatedCursor EmulatedCursorAt(const EmulatedScreen& screen);

// A 0-based row's glyphs as UTF-8, trailing blanks kept.
std::string EmulatedRowText(const EmulatedScreen& screen, int row);
