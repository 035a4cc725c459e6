// The bytes sent for each code page 437 byte: UTF-8 in a UTF-8 locale; in an
// 8-bit or ASCII locale one printable byte per glyph (the charset's own, the
// alternate character set's, or the ASCII stand-in), so no row can shift.
#include "platform/host/glyph_encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "platform/model/cp437.h"

namespace {

std::string BytesOf(const GlyphBytes& glyph) { return std::string(glyph.bytes, glyph.length); }

TerminalCaps CapsOf(const char* type) {
    TerminalCaps caps;
    EXPECT_TRUE(ReadTerminalCaps(type, 1, caps)) << type;
    return caps;
}

std::string Utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

TEST(GlyphEncoding, Utf8LocaleSendsEveryGlyphAsUtf8) {
    for (const char* charset : {"UTF-8", "utf8"}) {
        GlyphEncoding encoding = MakeGlyphEncoding(charset, CapsOf("xterm-256color"));
        for (int ch = 0; ch < 256; ++ch) {
            SCOPED_TRACE(testing::Message() << charset << " byte " << ch);
            EXPECT_EQ(BytesOf(encoding.glyphs[ch]), Utf8Of(Cp437ToUnicode[ch]));
            EXPECT_FALSE(encoding.glyphs[ch].alternate);
        }
    }
}

// Every byte in every 8-bit setting becomes one byte that is no control, and
// one sent in the alternate set is what the terminal's acsc gives. KOI8-R
// (its box lines) and CP1252 (its bullet, dashes and quotes) put glyphs of
// code page 437 on 0x80-0x9F, which an 8-bit terminal takes as controls.
TEST(GlyphEncoding, EightBitLocalesSendOnePrintableBytePerGlyph) {
    TerminalCaps none;
    for (const char* charset : {"ISO-8859-1", "KOI8-R", "CP1252", "ANSI_X3.4-1968", "NO-SUCH-CHARSET"}) {
        for (const TerminalCaps& caps : {CapsOf("xterm-256color"), CapsOf("vt100"), CapsOf("linux"), none}) {
            GlyphEncoding encoding = MakeGlyphEncoding(charset, caps);
            for (int ch = 0; ch < 256; ++ch) {
                SCOPED_TRACE(testing::Message() << charset << " acsc \"" << caps.acsPairs << "\" byte " << ch);
                const GlyphBytes& glyph = encoding.glyphs[ch];
                ASSERT_EQ(glyph.length, 1);
                auto byte = static_cast<unsigned char>(glyph.bytes[0]);
                if (glyph.alternate) {
                    EXPECT_NE(caps.acsPairs.find(static_cast<char>(byte)), std::string::npos);
                } else {
                    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && !(byte >= 0x80 && byte < 0xA0));
                }
            }
        }
    }
}

TEST(GlyphEncoding, LandmarksByLocaleAndTerminal) {
    TerminalCaps none;
    struct Case {
        const char* charset;
        const char* type;  // null: a terminal without an alternate set
        int byte;
        std::string sent;
        bool alternate;
    };
    // clang-format off
    const Case cases[] = {
        {"ISO-8859-1",     "xterm-256color", 0x84, "\xE4", false},  // ä
        {"ISO-8859-1",     "xterm-256color", 0x94, "\xF6", false},  // ö
        {"ISO-8859-1",     "xterm-256color", 0x81, "\xFC", false},  // ü
        {"ISO-8859-1",     "xterm-256color", 0xE1, "\xDF", false},  // ß
        {"ISO-8859-1",     "xterm-256color", 0x8E, "\xC4", false},  // Ä
        {"ISO-8859-1",     "xterm-256color", 0x99, "\xD6", false},  // Ö
        {"ISO-8859-1",     "xterm-256color", 0x9A, "\xDC", false},  // Ü
        {"ISO-8859-1",     "xterm-256color", 0xF8, "\xB0", false},  // ° from the charset before the alternate set
        {"ISO-8859-1",     "xterm-256color", 0xC4, "q",    true},   // ─
        {"ISO-8859-1",     "xterm-256color", 0xCD, "q",    true},   // ═ as a single line
        {"ISO-8859-1",     "xterm-256color", 0xC9, "l",    true},   // ╔
        {"ISO-8859-1",     "linux",          0xDB, "0",    true},   // █, the pointer mark
        {"ISO-8859-1",     "xterm-256color", 0xDB, "#",    false},  // xterm lists no solid block
        {"ISO-8859-1",     "xterm-256color", 0x01, "o",    false},  // ☺ has no form
        {"ISO-8859-1",     "xterm-256color", 0xFF, "\xA0", false},  // no-break space
        {"KOI8-R",         "xterm-256color", 0xC4, "q",    true},   // ─, 0x80 in KOI8-R
        {"KOI8-R",         "xterm-256color", 0xB0, ":",    false},  // ░, 0x90 in KOI8-R; xterm lists none
        {"KOI8-R",         "xterm-256color", 0xF8, "f",    true},   // °, 0x9C in KOI8-R
        {"KOI8-R",         "xterm-256color", 0x84, "a",    false},  // ä: no form in KOI8-R
        {"CP1252",         "xterm-256color", 0x84, "\xE4", false},  // ä
        {"CP1252",         "xterm-256color", 0x07, "~",    true},   // •, 0x95 in CP1252
        {"CP1252",         "xterm-256color", 0x9F, "f",    false},  // ƒ, 0x83 in CP1252
        {"ANSI_X3.4-1968", "xterm-256color", 0x84, "a",    false},  // ä in ASCII
        {"ANSI_X3.4-1968", "xterm-256color", 0xE1, "B",    false},  // ß in ASCII
        {"ANSI_X3.4-1968", "xterm-256color", 0xF8, "f",    true},   // °
        {"ANSI_X3.4-1968", "xterm-256color", 0x41, "A",    false},
        {"ANSI_X3.4-1968", "xterm-256color", 0x00, " ",    false},
        {"ANSI_X3.4-1968", nullptr,          0xC4, "-",    false},  // ─ without acsc
        {"ANSI_X3.4-1968", nullptr,          0xBA, "|",    false},  // ║
        {"ANSI_X3.4-1968", nullptr,          0xC5, "+",    false},  // ┼
        {"ANSI_X3.4-1968", nullptr,          0x7F, "^",    false},  // ⌂
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charset << " " << (c.type ? c.type : "no acsc") << " byte 0x" << std::hex
                                        << c.byte);
        GlyphEncoding encoding = MakeGlyphEncoding(c.charset, c.type ? CapsOf(c.type) : none);
        EXPECT_EQ(BytesOf(encoding.glyphs[c.byte]), c.sent);
        EXPECT_EQ(encoding.glyphs[c.byte].alternate, c.alternate);
    }
}

TEST(GlyphEncoding, StandInsArePrintableAsciiAndAsciiStaysItself) {
    for (int ch = 0; ch < 256; ++ch) {
        SCOPED_TRACE(testing::Message() << "byte " << ch);
        char standIn = AsciiStandIn(static_cast<uint8_t>(ch));
        EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F);
        if (ch >= 0x20 && ch < 0x7F) {
            EXPECT_EQ(standIn, static_cast<char>(ch));
        }
    }
}

namespace {

// A glyph of width 0 or 2 would shift the rest of its row on the terminal.
TEST(Cp437Table, EveryGlyphTakesOneCell) {
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << b);
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode[b])), 1);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
