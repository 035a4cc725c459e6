// The unit tests' terminal emulator over libvterm; emulated_screen.h says
// what it is for. It speaks UTF-8 and has the palette's 16 colours indexed.
#include "harness/emulated_screen.h"

#include <vterm.h>

// The constructor builds a blank emulator, FeedEmulator parses bytes into it, and the readers ask
// it for cells and the cursor, so what they return reflects the bytes fed so far. EmulatedRowText
// goes through EmulatedCellAt, which turns a libvterm cell into plain values. The screen pointer
// belongs to the vterm object and goes with it. Sizes and positions are given to libvterm row
// first, the reverse of the order used here.
EmulatedScreen::EmulatedScreen(int width, int height) : columns(width), rows(height) {
    vterm = vterm_new(rows, columns);
    vterm_set_utf8(vterm, 1);
    screen = vterm_obtain_screen(vterm);
    vterm_screen_reset(screen, 1);
}

EmulatedScreen::~EmulatedScreen() { vterm_free(vterm); }

void FeedEmulator(EmulatedScreen& screen, std::string_view bytes) {
    vterm_input_write(screen.vterm, bytes.data(), bytes.size());
}

namespace {

int ColourNumber(const VTermColor& colour, bool foreground) {
    // libvterm marks a default colour with a flag beside its indexed or direct type, so this test
    // has to come before the one for an index.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // a direct colour: never sent by the program
}

}  // namespace

EmulatedCell EmulatedCellAt(const EmulatedScreen& screen, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen.screen, VTermPos{row, column}, &cell);
    EmulatedCell result;
    // An empty cell holds 0 and is given as a space. Only the first code point is taken, so
    // combining marks are left out.
    result.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    result.foreground = ColourNumber(cell.fg, true);
    result.background = ColourNumber(cell.bg, false);
    result.bold = cell.attrs.bold != 0;
    result.underline = cell.attrs.underline != 0;
    result.reverse = cell.attrs.reverse != 0;
    return result;
}

EmulatedCursor EmulatedCursorAt(const EmulatedScreen& screen) {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(screen.vterm), &position);
    return EmulatedCursor{position.col, position.row};
}

std::string EmulatedRowText(const EmulatedScreen& screen, int row) {
    std::string text;
    for (int column = 0; column < screen.columns; ++column) {
        char32_t c = EmulatedCellAt(screen, column, row).glyph;
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9, for example, becomes C3 A9: the top bits give 3, the low six give 29 hex.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}
