// UTF-8 encoding and decoding for the export, and the letter case folding
// of the names it matches. Only the letters code page 437 can hold need
// folding: ASCII, Latin-1 (Ä Ö Ü É Ñ Æ Å Ç) and the Greek capitals.
#include "driver/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/model/cp437.h"
#include "platform/model/utf8.h"

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// The number of bytes a UTF-8 sequence has after its lead byte, or -1 for
// a byte that cannot lead one.
int ContinuationCount(unsigned char lead) {
    if (lead < 0x80) return 0;
    if (lead >= 0xC2 && lead < 0xE0) return 1;
    if (lead >= 0xE0 && lead < 0xF0) return 2;
    if (lead >= 0xF0 && lead < 0xF5) return 3;
    return -1;
}

// The code points of `utf8`; a broken sequence gives one U+FFFD, which no
// record name can hold, so a mistyped name matches nothing.
std::u32string CodePointsFromUtf8(std::string_view utf8) {
    std::u32string points;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int more = ContinuationCount(lead);
        size_t end = i + 1 + static_cast<size_t>(more < 0 ? 0 : more);
        char32_t c = more <= 0 ? lead : static_cast<char32_t>(lead & (0x3F >> more));
        bool broken = more < 0 || end > utf8.size();
        for (size_t k = i + 1; !broken && k < end; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[k]);
            broken = (next & 0xC0) != 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        points += broken ? ReplacementCharacter : c;
        i = broken ? i + 1 : end;
    }
    return points;
}

char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;     // Latin-1 capitals but ×
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;  // Greek capitals
    return c;
}

std::u32string FoldedCodePoints(std::u32string points) {
    for (char32_t& c : points) c = FoldCase(c);
    return points;
}

// Each glyph with its byte, sorted by glyph. Byte 0 shows as a blank on
// the screen but is U+0000 here; the blank is byte 32.
using GlyphByte = std::pair<char32_t, uint8_t>;

std::array<GlyphByte, 256> MakeGlyphBytes() {
    std::array<GlyphByte, 256> glyphs{};
    for (int c = 0; c < 256; ++c) glyphs[c] = {c == 0 ? U'\0' : Cp437ToUnicode[c], static_cast<uint8_t>(c)};
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

const std::array<GlyphByte, 256> GlyphBytes = MakeGlyphBytes();

std::optional<uint8_t> ByteOfGlyph(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    auto found = std::lower_bound(GlyphBytes.begin(), GlyphBytes.end(), GlyphByte{c, 0});
    if (found == GlyphBytes.end() || found->first != c) return std::nullopt;
    return found->second;
}

// Each byte's glyph in UTF-8, looked up rather than encoded each time.
struct GlyphUtf8 {
    char bytes[4];
    uint8_t length;
};

std::array<GlyphUtf8, 256> MakeGlyphUtf8() {
    std::array<GlyphUtf8, 256> table{};
    for (int c = 0; c < 256; ++c) {
        std::string utf8;
        AppendUtf8(utf8, Cp437ToUnicode[c]);
        utf8.copy(table[c].bytes, sizeof table[c].bytes);
        table[c].length = static_cast<uint8_t>(utf8.size());
    }
    return table;
}

const std::array<GlyphUtf8, 256> GlyphsInUtf8 = MakeGlyphUtf8();

}  // namespace

std::optional<std::string> Cp437FromGlyphs(std::string_view utf8, char32_t& missing) {
    std::string bytes;
    for (char32_t c : CodePointsFromUtf8(utf8)) {
        std::optional<uint8_t> byte = ByteOfGlyph(c);
        if (!byte) {
            missing = c;
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

std::string Utf8FromCp437(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendUtf8FromCp437(out, bytes);
    return out;
}

namespace {

// True when all eight bytes of `word` are printable ASCII (0x20 to 0x7E),
// the bytes whose glyph is the byte itself in UTF-8. Bytes below 0x20 and
// 0x7F show as symbols (a face, a house), bytes from 0x80 as letters and
// lines: none of them is itself. A borrow from one byte into the next can
// only set more high bits, so no other byte passes.
bool AllPrintableAscii(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101;
    constexpr uint64_t Highs = 0x8080808080808080;
    const uint64_t belowBlank = word - Ones * 0x20;      // wraps to a high bit
    const uint64_t del = (word ^ (Ones * 0x7F)) - Ones;  // 0x7F becomes 0xFF
    return ((word | belowBlank | del) & Highs) == 0;
}

// True when every byte is printable ASCII.
bool AllPrintableAscii(std::string_view bytes) {
    size_t at = 0;
    for (uint64_t word; at + 8 <= bytes.size(); at += 8) {
        std::memcpy(&word, bytes.data() + at, 8);
        if (!AllPrintableAscii(word)) return false;
    }
    for (; at < bytes.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace

// Each glyph's bytes are stored as four whatever its length, into room made
// for the longest (three bytes a glyph, one more for the last store), and
// the string is cut back to what was written. Runs of eight printable ASCII
// bytes, most of any name or label, are copied as they are: the glyph
// lengths otherwise make each store wait for the last one's lookup.
void AppendUtf8FromCp437(std::string& out, std::string_view bytes) {
    // Most rows are ASCII alone: they go in as they are, without the room
    // made for three bytes a glyph.
    if (AllPrintableAscii(bytes)) {
        out.append(bytes);
        return;
    }
    const size_t start = out.size();
    out.resize(start + bytes.size() * 3 + 1);
    char* to = out.data() + start;
    const char* from = bytes.data();
    const char* end = from + bytes.size();
    while (from < end) {
        uint64_t word;
        if (end - from >= 8 && (std::memcpy(&word, from, 8), AllPrintableAscii(word))) {
            std::memcpy(to, &word, 8);
            to += 8;
            from += 8;
            continue;
        }
        const GlyphUtf8& glyph = GlyphsInUtf8[static_cast<unsigned char>(*from++)];
        std::memcpy(to, glyph.bytes, sizeof glyph.bytes);
        to += glyph.length;
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

bool NamesMatchIgnoringCase(const Text& recordName, std::string_view typed) {
    std::u32string name;
    for (char byte : TextView(recordName)) name += Cp437ToUnicode[static_cast<unsigned char>(byte)];
    return FoldedCodePoints(name) == FoldedCodePoints(CodePointsFromUtf8(typed));
}
