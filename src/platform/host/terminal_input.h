// The input the terminal seam hands up (host/terminal.h ReadTerminalInput),
// in the program's own terms, whatever the host reads: a key code, a mouse
// change with the buttons held, a break, a request to end, the terminal
// gone. host/byte_input.h makes them from a terminal's bytes.
#pragma once

#include <cstdint>

// A mouse change: the buttons held now (1 left, 2 right, 4 middle), the
// 0-based cell, and the wheel notches that came with it (negative: up,
// towards the top).
struct MouseChange {
    uint8_t buttons = 0;
    int column = 0;
    int row = 0;
    int wheelSteps = 0;
};

enum TerminalInputKind : uint8_t {
    TerminalInputKey,    // `key`: a key code, character low, scan code high (0 + scan for extended keys)
    TerminalInputMouse,  // `mouse`
    TerminalInputBreak,  // Ctrl-C or Ctrl-Break
    TerminalInputEnd,    // `signal` asks to end (SIGTERM, SIGHUP, SIGQUIT ...)
    TerminalInputGone,   // the terminal went away; `signal` is the hangup's number
};

struct TerminalInput {
    TerminalInputKind kind = TerminalInputKey;
    uint16_t key = 0;
    MouseChange mouse;
    int signal = 0;
};
