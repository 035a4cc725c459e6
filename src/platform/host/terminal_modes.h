// Which of the program's own terminal modes a terminal gets, decided from
// its terminfo description alone, and the bytes that set them and take them
// back: a terminal that cannot take a sequence is never sent it. terminal.cpp
// sends these bytes when it takes the terminal and gives it back;
// terminal_caps.h reads the description.
#pragma once

#include <string>

#include "platform/host/terminal_caps.h"

struct TerminalModes {
    bool alternateScreen = false;  // smcup and rmcup: our screen over the shell's
    bool hiddenCursor = false;     // civis and cnorm, where the highlight shows without the cursor
    bool keypad = false;           // smkx: the cursor keys as the description gives them
    // The xterm mouse modes (buttons, motion, the SGR form), which terminfo
    // has no names for: sent where the description names a mouse (kmous,
    // or xterm's XM) and the user leaves the mouse to the program.
    bool mouseReporting = false;
    // The xterm question whether synchronised updates are there: asked where
    // the description has both an alternate screen and a mouse, the xterm
    // family; the marks themselves are sent only once the terminal said yes.
    bool askSynchronized = false;
};

// The modes for a terminal described by `caps`; `mouseWanted` false (the
// --no-mouse option) leaves the mouse to the terminal.
TerminalModes ChooseTerminalModes(const TerminalCaps& caps, bool mouseWanted);

// The bytes that put the modes on (the question about synchronised updates
// is left to the caller, which asks it once).
std::string TerminalModesOnBytes(const TerminalCaps& caps, const TerminalModes& modes);

// The bytes that give the terminal back: the modes off, plain colours, and
// the shell's screen back or, without an alternate screen, the cursor on
// the last of the terminal's `rows` (when known, above 0), below what was
// drawn.
std::string TerminalModesOffBytes(const TerminalCaps& caps, const TerminalModes& modes, int rows);
