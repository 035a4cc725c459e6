// The keyboard buffer: up to 15 keystrokes, each a 16-bit key code with the
// character in the low byte and the scan code in the high byte (character 0
// marks an extended key). The input pump (run/input_pump.h) fills it with
// the keys the host decoded (host/terminal.h); the selection list reads it
// a code at a time (run/key_reading.h waits for one), the wait a keystroke
// at a time. A keystroke that arrives while the buffer is full is dropped.
// Plain state: nothing here waits.
#pragma once

#include <cstdint>

constexpr int KeyboardBufferSize = 15;

// Kinds of KeyEvent and MouseEvent.
enum EventKind : uint16_t {
    EventNone = 0,
    EventButtonDown = 1,
    EventButtonUp = 2,
    EventMove = 4,
    EventAutoRepeat = 8,
    EventKeyDown = 16,
};

struct KeyEvent {
    uint16_t kind = EventNone;
    uint16_t keyCode = 0;  // character low, scan code high
    uint16_t unused1 = 0;
    uint16_t unused2 = 0;
};

struct KeyboardState {
    uint16_t keys[KeyboardBufferSize] = {};
    int head = 0;
    int count = 0;
    // Scan code of an extended key whose 0 ReadKeyCode has already given.
    bool scanPending = false;
    uint8_t pendingScan = 0;
};

extern KeyboardState Keyboard;

// PC scan codes of the extended keys the terminal can send.
enum ScanCode : uint8_t {
    ScanCtrlSpace = 3,
    ScanShiftTab = 15,
    ScanAltQ = 16,   // the letter keys' own codes: Q..P 16..25, A..L 30..38, Z..M 44..50
    ScanSpace = 57,  // Alt with space: the space with this scan code
    ScanF1 = 59,     // F1..F10 are 59..68
    ScanHome = 71,
    ScanUp = 72,
    ScanPageUp = 73,
    ScanLeft = 75,
    ScanRight = 77,
    ScanEnd = 79,
    ScanDown = 80,
    ScanPageDown = 81,
    ScanInsert = 82,
    ScanKeypad5 = 76,
    ScanDelete = 83,
    ScanAlt1 = 120,  // Alt with 1..9, 0, - and = give 120..131
    ScanF11 = 133,
    ScanF12 = 134,
    // A complete sequence that stands for no key a PC keyboard has: one
    // keystroke, which the lists ignore and which ends a sheet's wait.
    ScanUnknownKey = 255,
};

// Puts a keystroke into the buffer; false when it was full and the key dropped.
bool PushKeystroke(uint16_t keyCode);
constexpr uint16_t CharacterKey(uint8_t ch) { return ch; }
constexpr uint16_t ExtendedKey(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }

// Empties the buffer and forgets a pending scan code.
void FlushKeyboard();

// True when ReadKeyCode would return at once. Never waits.
bool KeyWaiting();

// The next key code from the buffer, which must not be empty (KeyWaiting):
// a character key gives its character; an extended key gives 0 and, at the
// next call, its scan code. ReadKeyCode (run/key_reading.h) waits for it.
uint8_t TakeKeyCode();

// Takes one whole keystroke out of the buffer as an event of kind 16, or
// gives all zeros when the buffer is empty. Never waits.
void PollKeyEvent(KeyEvent& event);
