// The code page 437 glyph table: the Unicode character that shows each byte
// of the console's character set, control bytes 1-31 and 127 included, so
// no byte ever reaches the terminal as a control code. terminal.cpp draws
// with it; the input decoder maps typed characters back through it.
#pragma once

// Byte 0 shows as a blank, as byte 32 does; a reverse lookup should prefer
// 32 for U+0020. Byte 255 is the no-break space U+00A0.
extern const char32_t Cp437ToUnicode[256];
