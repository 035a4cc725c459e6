// screen-replay FILE: feeds the bytes a program wrote to its terminal (a
// log of `script --log-out`) through an 80x25 libvterm screen and prints
// what that screen shows at the end, as text that a script can read:
//
//   cursor-visible 1        the cursor's visibility at the end (1 or 0)
//   alt-screen 0            whether the alternate screen is still in use
//   mark 12 6               the first full-block cell (column, row from 1), or "mark -"
//   row 3 r|View Hosts      each row: its colour (r red, w any other single
//                           colour, m mixed, blank for an empty row) and its text
//
// scripts/check-terminals reads the screens of real terminals with it; the
// end-to-end tests have their own emulator harness in tests/e2e.
#include <vterm.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int ReplayRows = 25;
constexpr int ReplayColumns = 80;
constexpr uint32_t FullBlock = 0x2588;

struct ReplayModes {
    bool cursorVisible = true;
    bool altScreen = false;
};

int KeepTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* modes = static_cast<ReplayModes*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) modes->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) modes->altScreen = value->boolean != 0;
    return 1;
}

std::string ReadWholeFile(const char* path) {
    std::string bytes;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
    return bytes;
}

VTermScreenCell CellAt(VTermScreen* screen, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
    return cell;
}

// Red as the program draws it: ANSI index 1 (or its bright form 9), or any
// colour whose red channel clearly outweighs the others.
bool IsRed(VTermScreen* screen, VTermColor colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return false;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        if (colour.indexed.idx == 1 || colour.indexed.idx == 9) return true;
        if (colour.indexed.idx < 16) return false;
    }
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return colour.rgb.red > 2 * colour.rgb.green && colour.rgb.red > 2 * colour.rgb.blue;
}

void AppendUtf8(std::string& text, uint32_t glyph) {
    if (glyph < 0x80) {
        text += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        text += static_cast<char>(0xC0 | (glyph >> 6));
        text += static_cast<char>(0x80 | (glyph & 0x3F));
    } else if (glyph < 0x10000) {
        text += static_cast<char>(0xE0 | (glyph >> 12));
        text += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (glyph >> 18));
        text += static_cast<char>(0x80 | ((glyph >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

// One row as "row N C|text" with trailing blanks cut. The pointer mark is
// left out of the colour, since it is drawn in the colour in force.
void PrintRow(VTermScreen* screen, int row) {
    std::string text;
    char colour = ' ';
    size_t kept = 0;
    for (int column = 0; column < ReplayColumns; ++column) {
        VTermScreenCell cell = CellAt(screen, row, column);
        uint32_t glyph = cell.chars[0] == 0 ? ' ' : cell.chars[0];
        AppendUtf8(text, glyph);
        if (glyph == ' ') continue;
        kept = text.size();
        if (glyph == FullBlock) continue;
        char here = IsRed(screen, cell.fg) ? 'r' : 'w';
        colour = colour == ' ' || colour == here ? here : 'm';
    }
    text.resize(kept);
    std::printf("row %d %c|%s\n", row + 1, colour, text.c_str());
}

void PrintMark(VTermScreen* screen) {
    for (int row = 0; row < ReplayRows; ++row) {
        for (int column = 0; column < ReplayColumns; ++column) {
            if (CellAt(screen, row, column).chars[0] == FullBlock) {
                std::printf("mark %d %d\n", column + 1, row + 1);
                return;
            }
        }
    }
    std::printf("mark -\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen-replay FILE\n");
        return 2;
    }
    ReplayModes modes;
    VTerm* vterm = vterm_new(ReplayRows, ReplayColumns);
    vterm_set_utf8(vterm, 1);
    VTermScreen* screen = vterm_obtain_screen(vterm);
    vterm_screen_enable_altscreen(screen, 1);
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = KeepTermProp;
    vterm_screen_set_callbacks(screen, &callbacks, &modes);
    vterm_screen_reset(screen, 1);
    std::string bytes = ReadWholeFile(argv[1]);
    vterm_input_write(vterm, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen);
    std::printf("cursor-visible %d\nalt-screen %d\n", modes.cursorVisible ? 1 : 0, modes.altScreen ? 1 : 0);
    PrintMark(screen);
    for (int row = 0; row < ReplayRows; ++row) PrintRow(screen, row);
    vterm_free(vterm);
    return 0;
}
