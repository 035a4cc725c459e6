// Names from outside the program (paths, folder names, options as typed,
// a terminal type) made safe to write in a line on standard error: a name
// never sends a control to the terminal that shows the line. Every writer
// of such a line quotes its names here; the exports' data (JSON, --print)
// has its own exact forms and is not quoted.
#pragma once

#include <string>
#include <string_view>

enum class NameQuotes {
    WhenNeeded,  // a name of printable text stands as it is
    Always,      // a name of printable text stands in single quotes: 'name'
};

// `name` as it may be shown: printable UTF-8 text as it is (or in single
// quotes); any other name in the shell's $'...' form, which bash, zsh and
// ksh read back to the same bytes: every byte below 0x20, 0x7F, each byte
// of a C1 control (U+0080 to U+009F) and of a sequence that is no UTF-8 is
// written as \NNN in octal, or \t, \n, \r; a backslash as \\ and a single
// quote as \'. The empty name is always ''.
std::string QuoteName(std::string_view name, NameQuotes quotes = NameQuotes::WhenNeeded);
