// The terminal input decoder: turns the bytes the terminal sends into one
// decoded input at a time (a keystroke, a mouse report, a break request)
// without acting on any of it: the input pump (run/input_pump.h) applies
// what comes out to the keyboard buffer, the mouse driver and the break
// flag. Nothing above the platform sees a raw byte. A sequence cut across
// two reads still decodes: an incomplete tail is kept until more bytes come
// or its deadline passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How long a lone Esc (or any incomplete sequence) waits for the rest, unless
// the terminal layer was told otherwise (ESCDELAY).
constexpr int EscapeDelayMs = 25;

enum MouseReportAction : uint8_t {
    MouseReportPress,
    MouseReportRelease,
    MouseReportMotion,  // a move, with the button the report names
    MouseReportWheel,   // a wheel notch (wheelSteps) or its release (0)
    MouseReportOther,   // an extra button: only the cell counts
};

// The report's button number: 0 left, 1 middle, 2 right, 3 none.
constexpr uint8_t MouseReportNoButton = 3;

// A mouse report as the terminal sent it, cell 0-based.
struct MouseReport {
    MouseReportAction action = MouseReportOther;
    uint8_t button = MouseReportNoButton;
    int wheelSteps = 0;  // -1 a notch up (towards the top), 1 down
    int column = 0;
    int row = 0;
};

enum DecodedKind : uint8_t {
    DecodedNeedMore,  // nothing complete at the front: wait for more bytes
    DecodedNothing,   // bytes used up that stand for nothing
    DecodedKey,       // `key`, a key code (character low, scan code high)
    DecodedMouse,     // `mouse`
    DecodedBreak,     // Ctrl-C
};

struct DecodedInput {
    DecodedKind kind = DecodedNeedMore;
    uint16_t key = 0;
    MouseReport mouse;
};

// A key as the running terminal's own description says it sends it. These
// compete with the decoder's own tables: the longer complete sequence wins,
// and where the two are as long and disagree, the terminal wins.
struct KeyString {
    std::string bytes;
    uint16_t key;
};

// The bytes that have arrived and are not yet decoded.
constexpr int InputTailCapacity = 64;

enum InputSkipping : uint8_t {
    SkippingNothing,
    SkippingSequence,  // the rest of a control sequence too long for the tail
    SkippingString,    // the rest of a terminal string (OSC, DCS, APC, PM)
};

struct InputDecoder {
    // How the terminal talks: its own key strings, how long a lone Esc
    // waits, and whether it sends UTF-8 (else 8-bit controls and Latin-1).
    std::vector<KeyString> terminalKeys;
    int escapeDelayMs = EscapeDelayMs;
    bool utf8 = true;

    uint8_t tail[InputTailCapacity] = {};
    int tailLength = 0;
    InputSkipping skipping = SkippingNothing;
    bool stringSawEscape = false;  // an ESC in a skipped string, maybe its end
    // When an incomplete tail is settled, or -1 when nothing waits.
    int64_t deadlineMs = -1;
};

// Takes one byte onto the tail; then NextDecodedInput gives what it
// completed. Settle the tail with ExpireInput first for each batch of bytes,
// so a tail whose time ran out is settled before new bytes could join it,
// and call NoteInputArrival(nowMs) after it.
void TakeInputByte(InputDecoder& decoder, uint8_t byte);

// The next decoded input at the front of the tail, taken off it, or
// DecodedNeedMore when the tail is empty or incomplete.
DecodedInput NextDecodedInput(InputDecoder& decoder);

// After a batch of bytes that arrived at `nowMs`: an incomplete tail now
// waits escapeDelayMs for the rest.
void NoteInputArrival(InputDecoder& decoder, int64_t nowMs);

// Settles a tail whose deadline has passed at `nowMs`, one input a call:
// the longest of the terminal's key strings at its front, even where a
// longer one could have followed; a lone Esc becomes the Esc key; anything
// else incomplete is dropped (DecodedNothing). Call it again until it gives
// DecodedNeedMore: what follows a settled front is due as well.
DecodedInput ExpireInput(InputDecoder& decoder, int64_t nowMs);

// The time at which an incomplete tail expires, or -1 when none waits.
int64_t InputDeadlineMs(const InputDecoder& decoder);

// The decoder's rules for one key, for a host whose keyboard gives
// characters instead of bytes (the Windows console), so that it gives the
// same key codes: Alt with a printable ASCII character (the extended code of
// a letter, digit or space, any other one keystroke of its own), an ASCII or
// control character (Ctrl-C a break, CR and LF Enter, DEL and BS Backspace),
// and any other typed character (its code page 437 byte, or nothing when
// code page 437 has none).
DecodedInput DecodeAltCharacter(uint8_t character);
DecodedInput DecodeAsciiCharacter(uint8_t character);
DecodedInput DecodeTypedCharacter(char32_t character);
