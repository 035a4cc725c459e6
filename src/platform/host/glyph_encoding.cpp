// Building the table of bytes sent for each code page 437 byte. Outside a
// UTF-8 locale a glyph is tried in this order:
//   1. the locale's charset, when it has the glyph as one byte that is not a
//      control (0x00-0x1F, 0x7F, 0x80-0x9F): a multi-byte form may be two
//      cells wide, and 0x80-0x9F are controls to an 8-bit terminal;
//   2. the terminal's alternate character set, for the line, block, arrow
//      and a few symbol glyphs its acsc lists (double lines as single ones);
//   3. the ASCII stand-in of AsciiStandIn.
// glyph_encoding.h says what the table is for.
#include "platform/host/glyph_encoding.h"

#include <iconv.h>
#include <strings.h>

#include <string>

#include "platform/model/cp437.h"
#include "platform/model/utf8.h"

namespace {

// Stand-ins for bytes 0x00-0x1F and 0x80-0xFF, eight to a row as in
// cp437.cpp; each row's comment repeats the glyphs. Byte 0x7F (a house) is
// shown as ^.
// clang-format off
const char LowStandIns[] =
    " oOv+++*"  // 00 _ ☺ ☻ ♥ ♦ ♣ ♠ •
    "#o#mfdd*"  // 08 ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "><|!PS-|"  // 10 ► ◄ ↕ ‼ ¶ § ▬ ↨
    "^v><L-^v"; // 18 ↑ ↓ → ← ∟ ↔ ▲ ▼
const char HighStandIns[] =
    "Cueaaaac"  // 80 Ç ü é â ä à å ç
    "eeeiiiAA"  // 88 ê ë è ï î ì Ä Å
    "EaAooouu"  // 90 É æ Æ ô ö ò û ù
    "yOUcLYPf"  // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao"  // A0 á í ó ú ñ Ñ ª º
    "?--%%!<>"  // A8 ¿ ⌐ ¬ ½ ¼ ¡ « »
    ":%#|++++"  // B0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    "++|+++++"  // B8 ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-+++"  // C0 └ ┴ ┬ ├ ─ ┼ ╞ ╟
    "+++++=++"  // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "++++++++"  // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    "+++#####"  // D8 ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGpSsut"  // E0 α ß Γ π Σ σ µ τ
    "FTOd8fen"  // E8 Φ Θ Ω δ ∞ φ ε ∩
    "=+><()/~"  // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    "o..vn2# "; // F8 ° ∙ · √ ⁿ ² ■ _
// clang-format on

// The line-drawing letter (as acsc names them) that shows a glyph: the
// letters of the VT100 graphics set.
struct AcsLetter {
    char32_t glyph;
    char letter;
};

// clang-format off
const AcsLetter AcsLetters[] = {
    {U'─', 'q'}, {U'│', 'x'}, {U'┌', 'l'}, {U'┐', 'k'}, {U'└', 'm'}, {U'┘', 'j'},
    {U'├', 't'}, {U'┤', 'u'}, {U'┬', 'w'}, {U'┴', 'v'}, {U'┼', 'n'},
    {U'═', 'q'}, {U'║', 'x'}, {U'╔', 'l'}, {U'╒', 'l'}, {U'╓', 'l'}, {U'╗', 'k'},
    {U'╕', 'k'}, {U'╖', 'k'}, {U'╚', 'm'}, {U'╘', 'm'}, {U'╙', 'm'}, {U'╝', 'j'},
    {U'╛', 'j'}, {U'╜', 'j'}, {U'╠', 't'}, {U'╞', 't'}, {U'╟', 't'}, {U'╣', 'u'},
    {U'╡', 'u'}, {U'╢', 'u'}, {U'╦', 'w'}, {U'╤', 'w'}, {U'╥', 'w'}, {U'╩', 'v'},
    {U'╧', 'v'}, {U'╨', 'v'}, {U'╬', 'n'}, {U'╪', 'n'}, {U'╫', 'n'},
    {U'░', 'h'}, {U'▒', 'a'}, {U'▓', 'a'}, {U'█', '0'},
    {U'↑', '-'}, {U'↓', '.'}, {U'←', ','}, {U'→', '+'},
    {U'▲', '-'}, {U'▼', '.'}, {U'◄', ','}, {U'►', '+'},
    {U'♦', '`'}, {U'°', 'f'}, {U'±', 'g'}, {U'≤', 'y'}, {U'≥', 'z'},
    {U'π', '{'}, {U'£', '}'}, {U'·', '~'}, {U'∙', '~'}, {U'•', '~'},
};
// clang-format on

bool IsUtf8(std::string_view charset) {
    std::string name(charset);
    return strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0;
}

// Every glyph of code page 437 lies in the Basic Multilingual Plane: at
// most three bytes.
GlyphBytes Utf8Glyph(char32_t c) {
    std::string bytes;
    AppendUtf8(bytes, c);
    GlyphBytes g;
    for (char byte : bytes) g.bytes[g.length++] = byte;
    return g;
}

GlyphBytes SingleByte(char byte, bool alternate) {
    GlyphBytes g;
    g.bytes[0] = byte;
    g.length = 1;
    g.alternate = alternate;
    return g;
}

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0); }

// The glyph in the locale's charset as one printable byte; false when the
// charset has no such form.
bool CharsetByte(iconv_t converter, char32_t glyph, char& byte) {
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        if (glyph < 0x20 || glyph >= 0x7F) return false;
        byte = static_cast<char>(glyph);
        return true;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in[4] = {char(glyph & 0xFF), char((glyph >> 8) & 0xFF), char((glyph >> 16) & 0xFF), 0};  // UTF-32LE
    char out[8];
    char* inAt = in;
    char* outAt = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1)) return false;
    if (outAt - out != 1 || IsControlByte(static_cast<unsigned char>(out[0]))) return false;
    byte = out[0];
    return true;
}

// What the terminal is sent for line-drawing letter `letter`, 0 when its
// acsc does not list it.
char AcsByte(const std::string& acsPairs, char letter) {
    for (size_t at = 0; at + 1 < acsPairs.size(); at += 2) {
        if (acsPairs[at] == letter) return acsPairs[at + 1];
    }
    return 0;
}

char AcsLetterOf(char32_t glyph) {
    for (const AcsLetter& entry : AcsLetters) {
        if (entry.glyph == glyph) return entry.letter;
    }
    return 0;
}

GlyphBytes EightBitGlyph(iconv_t converter, const TerminalCaps& caps, uint8_t ch) {
    char32_t glyph = Cp437ToUnicode[ch];
    char byte = 0;
    if (CharsetByte(converter, glyph, byte)) return SingleByte(byte, false);
    char letter = AcsLetterOf(glyph);
    char sent = letter != 0 ? AcsByte(caps.acsPairs, letter) : 0;
    if (sent != 0) return SingleByte(sent, true);
    return SingleByte(AsciiStandIn(ch), false);
}

}  // namespace

char AsciiStandIn(uint8_t ch) {
    if (ch < 0x20) return LowStandIns[ch];
    if (ch == 0x7F) return '^';
    if (ch >= 0x80) return HighStandIns[ch - 0x80];
    return static_cast<char>(ch);
}

GlyphEncoding MakeGlyphEncoding(std::string_view charset, const TerminalCaps& caps) {
    GlyphEncoding encoding;
    if (IsUtf8(charset)) {
        for (int ch = 0; ch < 256; ++ch) encoding.glyphs[ch] = Utf8Glyph(Cp437ToUnicode[ch]);
        return encoding;
    }
    iconv_t converter = iconv_open(std::string(charset).c_str(), "UTF-32LE");
    for (int ch = 0; ch < 256; ++ch) encoding.glyphs[ch] = EightBitGlyph(converter, caps, static_cast<uint8_t>(ch));
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    return encoding;
}
