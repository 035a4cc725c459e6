// UTF-8 encoding of one character, shared by what sends the code page 437
// glyphs to a UTF-8 terminal (host/glyph_encoding.h) and the text export
// (driver/utf8_text.h). Decoding typed input is the input decoder's.
#pragma once

#include <string>

// Appends the UTF-8 bytes of `character` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t character);
