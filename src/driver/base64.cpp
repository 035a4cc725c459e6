// Base64 in groups of three bytes to four characters; the decoder takes
// back only what the encoder writes.
#include "driver/base64.h"

#include <array>

namespace {

// Converts between bytes and base64 text through a 24-bit group, split into four 6-bit indexes or
// three bytes. Alphabet serves the encoder directly and is inverted at compile time into
// DecodeTable for the decoder, so the two directions cannot disagree.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int NotInAlphabet = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    // Zero is the value of 'A', so unused slots need a mark of their own.
    for (int8_t& value : table) value = NotInAlphabet;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> DecodeTable = MakeDecodeTable();

}  // namespace

void AppendBase64(std::string& out, const uint8_t* bytes, size_t count) {
    size_t start = out.size();
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.resize(start + (count + 2) / 3 * 4);
    char* to = out.data() + start;
    size_t i = 0;
    for (; i + 3 <= count; i += 3, to += 4) {
        uint32_t group = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        to[0] = Alphabet[group >> 18];
        to[1] = Alphabet[(group >> 12) & 63];
        to[2] = Alphabet[(group >> 6) & 63];
        to[3] = Alphabet[group & 63];
    }
    if (i == count) return;
    // One or two bytes are left; absent ones count as zero bits, which the decoder checks for.
    uint32_t group = uint32_t{bytes[i]} << 16 | (i + 1 < count ? uint32_t{bytes[i + 1]} << 8 : 0);
    to[0] = Alphabet[group >> 18];
    to[1] = Alphabet[(group >> 12) & 63];
    to[2] = i + 1 < count ? Alphabet[(group >> 6) & 63] : '=';
    to[3] = '=';
}

bool DecodeBase64(std::string_view text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Only the end of the last group may be padding; '=' elsewhere is looked up and
            // refused.
            bool padded = last && k >= 4 - padding;
            int value = padded ? 0 : DecodeTable[static_cast<unsigned char>(text[i + k])];
            // On failure `bytes` may already hold the groups decoded so far.
            if (value == NotInAlphabet) return false;
            group = group << 6 | static_cast<uint32_t>(value);
        }
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        // Refuses stray bits: "QQ==" decodes to 0x41, but "QR==" leaves 0x1000 in the low bits and
        // fails.
        if (last && padding == 2) return (group & 0xFFFF) == 0;
        bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (last && padding == 1) return (group & 0xFF) == 0;
        bytes.push_back(static_cast<uint8_t>(group));
    }
    return true;
}
