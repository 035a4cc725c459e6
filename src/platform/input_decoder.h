// The terminal input decoder: turns the bytes the terminal sends into
// keystrokes for the keyboard buffer (keyboard.h), mouse reports for the
// driver (mouse.h) and break requests (break.h). Nothing above the platform
// sees a raw byte. A sequence cut across two reads still decodes: an
// incomplete tail is kept until more bytes come or its deadline passes.
#pragma once

#include <cstdint>

// How long a lone Esc (or any incomplete sequence) waits for the rest.
constexpr int EscapeDelayMs = 25;

// Decodes `count` bytes that arrived at `nowMs`.
void FeedTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs);

// Settles an incomplete tail whose deadline has passed at `nowMs` (a lone
// Esc becomes the Esc key).
void ExpireTerminalInput(int64_t nowMs);

// The clock time at which an incomplete tail expires, or -1 when none waits.
int64_t PendingInputDeadlineMs();

// Forgets any incomplete tail (used at start-up and by tests).
void ResetInputDecoder();
