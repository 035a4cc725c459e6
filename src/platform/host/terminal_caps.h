// What a terminal can do, read once from its terminfo description: the
// strings that move the cursor, clear, switch screens and set colours, and
// the flags that decide how the bottom-right cell and erasing behave.
// screen_update.h turns the console model into bytes with it;
// glyph_encoding.h uses its alternate character set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/model/input_decoder.h"

// How the highlight (text in any colour but light grey) stands out, the
// first of these the terminal has: its colours, bold, standout, reverse
// video, underline; with none of them, the cursor shown on the highlighted
// line is the only mark.
enum class HighlightLook : uint8_t { Colour, Bold, Standout, Reverse, Underline, Cursor };

// Every string is the capability as terminfo gives it (parameters not yet
// filled in); an empty string means the terminal has no such capability.
struct TerminalCaps {
    std::string cursorAddress;   // cup: row, column (0-based)
    std::string columnAddress;   // hpa: column (0-based)
    std::string cursorRight;     // cuf: n columns right
    std::string cursorRightOne;  // cuf1
    std::string cursorLeftOne;   // cub1
    std::string cursorDownOne;   // cud1
    std::string cursorUpOne;     // cuu1
    std::string carriageReturn;  // cr
    std::string clearScreen;     // clear: blanks everything, cursor home
    std::string clearToLineEnd;  // el
    std::string enterAltScreen;  // smcup
    std::string exitAltScreen;   // rmcup
    std::string hideCursor;      // civis
    std::string showCursor;      // cnorm
    std::string setForeground;   // setaf: ANSI colour number
    std::string setBackground;   // setab: ANSI colour number
    std::string resetPen;        // sgr0: plain, default colours (on most, alternate set off)
    std::string bold;            // bold
    std::string enterStandout;   // smso
    std::string exitStandout;    // rmso
    std::string reverse;         // rev
    std::string enterUnderline;  // smul
    std::string exitUnderline;   // rmul
    std::string enableAcs;       // enacs: makes the alternate set usable
    std::string enterAcs;        // smacs
    std::string exitAcs;         // rmacs
    std::string acsPairs;        // acsc: pairs of (line-drawing letter, what to send)
    std::string insertChar;      // ich1
    std::string enterInsert;     // smir
    std::string exitInsert;      // rmir
    std::string marginsOff;      // rmam: no wrap after the last column
    std::string marginsOn;       // smam
    std::string keypadOn;        // smkx: cursor keys in application form
    std::string keypadOff;       // rmkx
    std::string mouseKey;        // kmous: what a mouse report starts with
    std::string xtermMouse;      // XM (xterm's own): sets its mouse modes
    std::string scrollRegion;    // csr: top and bottom row (0-based); the cursor is lost
    std::string scrollForward;   // ind: at the region's bottom, its rows up one
    std::string scrollReverse;   // ri: at the region's top, its rows down one
    std::string insertLine;      // il1: a blank row at the cursor's, the rest down to the bottom
    std::string deleteLine;      // dl1: the cursor's row out, the rest up from the bottom
    std::string insertLines;     // il: n rows
    std::string deleteLines;     // dl: n rows
    int colours = 0;             // colors; 0 when it has none or no setaf/setab
    // The highlight's look; without colour, the string of its mark (bold,
    // smso, rev or smul) and the one that ends it (rmso, rmul; empty when
    // only sgr0 does).
    HighlightLook highlight = HighlightLook::Cursor;
    std::string markOn;
    std::string markOff;
    bool backColourErase = false;  // bce: erased cells take the background in force
    bool autoMargins = false;      // am: writing the last column wraps
    bool lateWrap = false;         // xenl: the wrap waits for the next glyph
    bool keepsRowsAbove = false;   // da: rows scrolled off the top may come back
    bool keepsRowsBelow = false;   // db: rows scrolled off the bottom may come back
    // The strings its keys send, for the input decoder (terminal_keys.h).
    std::vector<KeyString> keys;
};

// Reads the description of terminal type `type` (TERM) through terminfo.
// `descriptor` is the terminal the description is for (any descriptor will
// do for tests). False when the type is unknown; `caps` is then untouched.
// Leaves no terminfo state behind: the strings are copies.
bool ReadTerminalCaps(const char* type, int descriptor, TerminalCaps& caps);

// Chooses caps.highlight and its mark from the strings read: the first
// look of HighlightLook the terminal has, and can end again (by sgr0, or
// rmso and rmul for theirs).
void ChooseHighlightLook(TerminalCaps& caps);

// NO_COLOR set and not empty (`noColour` is its value, null when unset): no
// colour is sent, and the highlight looks as on a terminal without colour.
void ApplyNoColour(TerminalCaps& caps, const char* noColour);

// A capability with its parameters filled in and any padding ("$<5>")
// dropped: terminal emulators need no delays and the bytes go in one write.
std::string FormatCap(const std::string& capability);
std::string FormatCap(const std::string& capability, int first);
std::string FormatCap(const std::string& capability, int first, int second);
