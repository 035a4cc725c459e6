// Quoting a name for a line on standard error: printable text stands as it
// is, anything else in the shell's $'...' form. Which bytes are printable
// is decided here from strict UTF-8; the line's writers only join texts.
#include "platform/model/name_quoting.h"

namespace {

// The length of the UTF-8 sequence of one printable character at the start
// of `rest`, or 0 when the first byte begins a control, a C1 control or no
// UTF-8 at all (a stray continuation byte, an overlong form, a surrogate, a
// code point past U+10FFFF, a cut sequence).
size_t PrintableLength(std::string_view rest) {
    unsigned char first = static_cast<unsigned char>(rest[0]);
    if (first < 0x20 || first == 0x7F) return 0;
    if (first < 0x80) return 1;
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || rest.size() < length) return 0;
    char32_t code = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(rest[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    bool c1 = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1 || code > 0x10FFFF) return 0;
    return length;
}

bool AllPrintable(std::string_view name) {
    for (size_t at = 0; at < name.size();) {
        size_t length = PrintableLength(name.substr(at));
        if (length == 0) return false;
        at += length;
    }
    return true;
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

std::string ShellEscaped(std::string_view name) {
    std::string out = "$'";
    for (size_t at = 0; at < name.size();) {
        size_t length = PrintableLength(name.substr(at));
        if (length == 0) {
            AppendEscapedByte(out, static_cast<unsigned char>(name[at++]));
            continue;
        }
        if (name[at] == '\\' || name[at] == '\'') out += '\\';
        out.append(name.substr(at, length));
        at += length;
    }
    return out + "'";
}

}  // namespace

std::string QuoteName(std::string_view name, NameQuotes quotes) {
    if (name.empty()) return "''";
    if (!AllPrintable(name)) return ShellEscaped(name);
    if (quotes == NameQuotes::WhenNeeded) return std::string(name);
    if (name.find('\'') != std::string_view::npos) return ShellEscaped(name);
    return "'" + std::string(name) + "'";
}
