// How each of the 256 code page 437 bytes reaches the terminal: UTF-8 in a
// UTF-8 locale; otherwise the locale's own charset where it has the glyph,
// the terminal's alternate character set for line and block glyphs, and a
// fixed ASCII stand-in for the rest. Every form takes exactly one cell, so
// rows never shift. cp437.h holds the glyphs themselves; screen_update.h
// sends these bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host/terminal_caps.h"

// The bytes for one glyph: at most three (UTF-8 of the code page's glyphs).
// `alternate`: sent while the terminal's alternate character set is on.
struct GlyphBytes {
    char bytes[4] = {};
    uint8_t length = 0;
    bool alternate = false;
};

struct GlyphEncoding {
    GlyphBytes glyphs[256];
};

// The encoding for a terminal whose locale has charset `charset` (as
// nl_langinfo(CODESET) names it, e.g. "UTF-8", "ISO-8859-1",
// "ANSI_X3.4-1968"). A charset iconv does not know is taken as ASCII.
GlyphEncoding MakeGlyphEncoding(std::string_view charset, const TerminalCaps& caps);

// The printable ASCII character shown for byte `ch` where nothing better
// exists: a letter without its accent, a line as - | +, a block as #.
char AsciiStandIn(uint8_t ch);
