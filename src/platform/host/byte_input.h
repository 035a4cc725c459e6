// The byte side of the terminal seam, for hosts whose terminal sends bytes:
// the input decoder (model/input_decoder.h) run over what arrives, and the
// buttons held, inferred from the terminal's press and release reports, so
// that what goes up is the seam's decoded input (host/terminal.h). Used by
// the real terminal (host/terminal.cpp) and the tests' scripted terminal
// alike; it keeps what was decoded until ReadTerminalInput hands it out.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/terminal_input.h"
#include "platform/model/input_decoder.h"

// How the terminal sends its input: the strings of its keys from its
// description, how long a lone Esc waits (ESCDELAY), and whether it sends
// UTF-8 (the locale's character set).
struct TerminalInputForm {
    std::vector<KeyString> keys;
    int escapeDelayMs = EscapeDelayMs;
    bool utf8 = true;
};

// Decodes from now on as `form` says.
void UseTerminalInputForm(const TerminalInputForm& form);

// Forgets every pending byte, decoded input and held button, and the form
// (used at start-up and by tests).
void ResetByteInput();

// Decodes `count` bytes that arrived at `nowMs`. A tail whose time ran out
// is settled first, so new bytes never join it.
void DecodeTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs);

// Settles a tail whose deadline has passed at `nowMs`: the longest of the
// terminal's key strings at its front is that key, a lone Esc the Esc key.
void ExpireTerminalBytes(int64_t nowMs);

// The clock time at which an incomplete tail expires, or -1 when none waits.
int64_t ByteInputDeadlineMs();

// `timeoutMs` (-1: no limit) from `nowMs`, cut short to the tail's deadline.
int WaitWithinByteDeadline(int timeoutMs, int64_t nowMs);

// Whether decoded inputs wait to be handed out.
bool DecodedInputsWaiting();

// Moves up to `capacity` decoded inputs, oldest first, into `inputs`;
// returns how many.
int TakeDecodedInputs(TerminalInput* inputs, int capacity);
