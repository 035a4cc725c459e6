// UTF-8 encoding and decoding for the export, and the letter case folding
// of the names it matches. Only the letters code page 437 can hold need
// folding: ASCII, Latin-1 (Ä Ö Ü É Ñ Æ Å Ç) and the Greek capitals.
#include "driver/utf8_text.h"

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

}  // namespace

std::string Utf8FromCp437(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) AppendUtf8(out, Cp437ToUnicode[static_cast<unsigned char>(byte)]);
    return out;
}

bool NamesMatchIgnoringCase(const Text& recordName, std::string_view typed) {
    std::u32string name;
    for (char byte : TextView(recordName)) name += Cp437ToUnicode[static_cast<unsigned char>(byte)];
    return FoldedCodePoints(name) == FoldedCodePoints(CodePointsFromUtf8(typed));
}
