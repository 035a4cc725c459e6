// Reading a terminal's capabilities through the terminfo library and filling
// in their parameters. Only this file (with terminal_keys.cpp, which it
// calls for the key strings) asks terminfo; terminal_caps.h says what each field holds.
#include "platform/host/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include "platform/host/terminal_keys.h"

namespace {

// The terminal's string for capability `name`, empty when it has none.
std::string StringCap(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

struct StringCapName {
    std::string TerminalCaps::*field;
    const char* name;
};

// clang-format off
const StringCapName StringCapNames[] = {
    {&TerminalCaps::cursorAddress,  "cup"},   {&TerminalCaps::columnAddress,  "hpa"},
    {&TerminalCaps::cursorRight,    "cuf"},   {&TerminalCaps::cursorRightOne, "cuf1"},
    {&TerminalCaps::cursorLeftOne,  "cub1"},  {&TerminalCaps::cursorDownOne,  "cud1"},
    {&TerminalCaps::cursorUpOne,    "cuu1"},
    {&TerminalCaps::carriageReturn, "cr"},    {&TerminalCaps::clearScreen,    "clear"},
    {&TerminalCaps::clearToLineEnd, "el"},    {&TerminalCaps::enterAltScreen, "smcup"},
    {&TerminalCaps::exitAltScreen,  "rmcup"}, {&TerminalCaps::hideCursor,     "civis"},
    {&TerminalCaps::showCursor,     "cnorm"}, {&TerminalCaps::setForeground,  "setaf"},
    {&TerminalCaps::setBackground,  "setab"}, {&TerminalCaps::resetPen,       "sgr0"},
    {&TerminalCaps::bold,           "bold"},  {&TerminalCaps::enableAcs,      "enacs"},
    {&TerminalCaps::enterStandout,  "smso"},  {&TerminalCaps::exitStandout,   "rmso"},
    {&TerminalCaps::reverse,        "rev"},   {&TerminalCaps::enterUnderline, "smul"},
    {&TerminalCaps::exitUnderline,  "rmul"},
    {&TerminalCaps::enterAcs,       "smacs"}, {&TerminalCaps::exitAcs,        "rmacs"},
    {&TerminalCaps::acsPairs,       "acsc"},  {&TerminalCaps::insertChar,     "ich1"},
    {&TerminalCaps::enterInsert,    "smir"},  {&TerminalCaps::exitInsert,     "rmir"},
    {&TerminalCaps::marginsOff,     "rmam"},  {&TerminalCaps::marginsOn,      "smam"},
    {&TerminalCaps::keypadOn,       "smkx"},  {&TerminalCaps::keypadOff,      "rmkx"},
    {&TerminalCaps::mouseKey,       "kmous"}, {&TerminalCaps::xtermMouse,     "XM"},
    {&TerminalCaps::scrollRegion,   "csr"},   {&TerminalCaps::scrollForward,  "ind"},
    {&TerminalCaps::scrollReverse,  "ri"},    {&TerminalCaps::insertLine,     "il1"},
    {&TerminalCaps::deleteLine,     "dl1"},   {&TerminalCaps::insertLines,    "il"},
    {&TerminalCaps::deleteLines,    "dl"},
};
// clang-format on

TerminalCaps CapsOfCurrentTerminal() {
    TerminalCaps caps;
    for (const StringCapName& cap : StringCapNames) caps.*cap.field = StringCap(cap.name);
    int colours = tigetnum("colors");
    // Colour is used only through the ANSI forms; a terminal with just the
    // older setf/setb is drawn as one without colour.
    bool settable = !caps.setForeground.empty() && !caps.setBackground.empty();
    caps.colours = settable && colours > 0 ? colours : 0;
    caps.backColourErase = tigetflag("bce") > 0;
    caps.autoMargins = tigetflag("am") > 0;
    caps.lateWrap = tigetflag("xenl") > 0;
    caps.keepsRowsAbove = tigetflag("da") > 0;
    caps.keepsRowsBelow = tigetflag("db") > 0;
    // The alternate set needs both switches; half of it would leave it on.
    if (caps.enterAcs.empty() || caps.exitAcs.empty()) caps.acsPairs.clear();
    ChooseHighlightLook(caps);
    caps.keys = ReadTerminalKeyStrings();
    return caps;
}

// Drops "$<...>" padding, which only asks tputs for a delay.
std::string WithoutPadding(const char* filled) {
    std::string bytes;
    if (filled == nullptr) return bytes;
    for (const char* at = filled; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* end = at + 2;
            while (*end != '\0' && *end != '>') ++end;
            if (*end == '>') {
                at = end;
                continue;
            }
        }
        bytes += *at;
    }
    return bytes;
}

// The marks a terminal without colour may have, in the order they are
// tried. Bold and reverse have no string of their own that ends them.
struct HighlightMark {
    HighlightLook look;
    std::string TerminalCaps::*on;
    std::string TerminalCaps::*off;  // null: only sgr0 ends it
};

// clang-format off
const HighlightMark HighlightMarks[] = {
    {HighlightLook::Bold,      &TerminalCaps::bold,           nullptr},
    {HighlightLook::Standout,  &TerminalCaps::enterStandout,  &TerminalCaps::exitStandout},
    {HighlightLook::Reverse,   &TerminalCaps::reverse,        nullptr},
    {HighlightLook::Underline, &TerminalCaps::enterUnderline, &TerminalCaps::exitUnderline},
};
// clang-format on

}  // namespace

void ChooseHighlightLook(TerminalCaps& caps) {
    caps.markOn.clear();
    caps.markOff.clear();
    if (caps.colours >= 8) {
        caps.highlight = HighlightLook::Colour;
        return;
    }
    caps.highlight = HighlightLook::Cursor;
    for (const HighlightMark& mark : HighlightMarks) {
        const std::string& on = caps.*mark.on;
        std::string off = mark.off != nullptr ? caps.*mark.off : std::string();
        if (on.empty() || (off.empty() && caps.resetPen.empty())) continue;
        caps.highlight = mark.look;
        caps.markOn = on;
        caps.markOff = off;
        return;
    }
}

void ApplyNoColour(TerminalCaps& caps, const char* noColour) {
    if (noColour == nullptr || *noColour == '\0') return;
    caps.colours = 0;
    ChooseHighlightLook(caps);
}

bool ReadTerminalCaps(const char* type, int descriptor, TerminalCaps& caps) {
    TERMINAL* before = cur_term;
    int status = 0;
    if (type == nullptr || setupterm(type, descriptor, &status) != OK) return false;
    caps = CapsOfCurrentTerminal();
    // setupterm made a description of its own; give it back and keep none.
    TERMINAL* made = cur_term;
    set_curterm(before);
    if (made != before) del_curterm(made);
    return true;
}

std::string FormatCap(const std::string& capability) { return WithoutPadding(capability.c_str()); }

std::string FormatCap(const std::string& capability, int first) {
    if (capability.empty()) return {};
    return WithoutPadding(tiparm(capability.c_str(), first));
}

std::string FormatCap(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    return WithoutPadding(tiparm(capability.c_str(), first, second));
}
