// Landmarks of the code page 437 glyph table (platform/cp437.cpp): the
// control-byte glyphs, the German letters the records use, the blocks and
// box drawing, and that no byte maps to a terminal control character
// (glyph_encoding_test.cpp checks that each takes one terminal cell).
#include "platform/model/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Cp437Table, LandmarkEntries) {
    struct Landmark {
        int byte;
        char32_t glyph;
    };
    // clang-format off
    const Landmark landmarks[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'}, {0x0A, U'◙'},
        {0x0D, U'♪'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'},
        {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'}, {0x84, U'ä'},
        {0x8E, U'Ä'}, {0x94, U'ö'}, {0x99, U'Ö'}, {0x9A, U'Ü'}, {0x9E, U'₧'},
        {0xB0, U'░'}, {0xB3, U'│'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xBC, U'╝'},
        {0xDB, U'█'}, {0xDF, U'▀'}, {0xE1, U'ß'}, {0xE3, U'π'}, {0xEA, U'Ω'},
        {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    // clang-format on
    for (const Landmark& l : landmarks) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << l.byte);
        EXPECT_EQ(Cp437ToUnicode[l.byte], l.glyph);
    }
}

// A control character here would let record data move the cursor or ring.
TEST(Cp437Table, NoByteMapsToAControlCharacter) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << b);
        char32_t c = Cp437ToUnicode[b];
        EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0));
    }
}

// Only bytes 0 and 32 share a glyph (both blank); any other double would
// make typed characters ambiguous.
TEST(Cp437Table, GlyphsAreDistinctButForTheBlank) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << b);
        EXPECT_TRUE(seen.insert(Cp437ToUnicode[b]).second);
    }
}
