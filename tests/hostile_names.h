// Names made to attack the terminal that shows a message, for the tests of
// every place a name is written, and the check that such a message holds
// only printable text.
#pragma once

#include <string>
#include <vector>

struct HostileName {
    const char* what;
    std::string bytes;
    std::string shown;  // the name's part of the $'...' form it is written in
};

// A window title (OSC ... BEL), a CSI sequence, the C1 CSI in UTF-8 and as
// a lone byte, a newline, DEL and a tab.
inline const std::vector<HostileName>& HostileNames() {
    static const std::vector<HostileName> names = {
        {"a window title", "esc\033]0;pwned\007dir", "esc\\033]0;pwned\\007dir"},
        {"a CSI sequence", "csi\x1b[2J", "csi\\033[2J"},
        {"a C1 CSI in UTF-8", "c1\302\2332J", "c1\\302\\2332J"},
        {"a lone 0x9B", "lone\2332J", "lone\\2332J"},
        {"a newline", "two\nlines", "two\\nlines"},
        {"DEL", "del\x7f", "del\\177"},
        {"a tab", "tab\tx", "tab\\tx"},
    };
    return names;
}

// Whether every line of `text` is printable UTF-8: no byte below 0x20 but
// the line ends, no DEL, no C1 control, no byte that is no UTF-8.
inline bool OnlyPrintableLines(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
            ++at;
            continue;
        }
        size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || byte > 0xF4 || at + length > text.size()) return false;
        char32_t code = byte & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            unsigned char next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code <= 0x9F || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        at += length;
    }
    return true;
}
