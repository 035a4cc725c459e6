// The program's waiting: each wait shows the console model, then sleeps in
// the terminal until bytes arrive or the nearest timer (an Esc that may still
// grow into a sequence, a mouse auto-repeat) comes due, decodes what came and
// applies it. What the terminal's read reports is acted on here: a
// terminating signal or a lost terminal ends the program. Polling loops call
// IdleUntilInput where they would otherwise spin.
#include "platform/run/input_pump.h"

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "platform/host/terminal.h"
#include "platform/model/break_request.h"
#include "platform/model/input_decoder.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/runtime.h"

namespace {

InputDecoder Decoder;

// The earlier of two deadlines, where -1 means none.
int64_t EarlierDeadline(int64_t a, int64_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

int TimeoutUntil(int64_t deadline, int64_t now) {
    if (deadline < 0) return -1;
    return static_cast<int>(std::clamp<int64_t>(deadline - now, 0, INT32_MAX));
}

void ApplyDecodedInput(const DecodedInput& input) {
    switch (input.kind) {
        case DecodedKey: PushKeystroke(input.key); break;
        case DecodedMouse: ApplyTerminalMouseReport(input.mouse); break;
        case DecodedBreak: BreakRequested = 1; break;
        case DecodedNothing:
        case DecodedNeedMore: break;
    }
}

void ApplyDecodedTail() {
    for (DecodedInput input = NextDecodedInput(Decoder); input.kind != DecodedNeedMore;
         input = NextDecodedInput(Decoder)) {
        ApplyDecodedInput(input);
    }
}

// What the terminal's read said beyond its bytes. A terminating signal ends
// the program with 128 + its number, as a shell shows for a process killed
// by it; a terminal that has gone away ends it as a hangup would.
void ActOnTerminalRead(const TerminalRead& read) {
    if (read.kind == TerminalSignal) EndProgram(128 + read.signal);
    if (read.kind == TerminalGone) EndProgram(128 + SIGHUP);
}

}  // namespace

void FeedTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs) {
    if (count <= 0) return;
    // A tail whose time ran out is settled before new bytes could join it.
    ExpireTerminalInput(nowMs);
    for (int i = 0; i < count; ++i) {
        TakeInputByte(Decoder, bytes[i]);
        ApplyDecodedTail();
    }
    NoteInputArrival(Decoder, nowMs);
}

void ExpireTerminalInput(int64_t nowMs) { ApplyDecodedInput(ExpireInput(Decoder, nowMs)); }

int64_t PendingInputDeadlineMs() { return InputDeadlineMs(Decoder); }

void ResetInputDecoder() { Decoder = InputDecoder{}; }

void UseTerminalInputForm(const TerminalInputForm& form) {
    Decoder.terminalKeys = form.keys;
    Decoder.escapeDelayMs = form.escapeDelayMs;
    Decoder.utf8 = form.utf8;
}

void PumpInput(int timeoutMs) {
    int64_t now = NowMs();
    int64_t deadline = timeoutMs < 0 ? -1 : now + timeoutMs;
    deadline = EarlierDeadline(deadline, PendingInputDeadlineMs());

    uint8_t bytes[4096];
    TerminalRead read = ReadTerminalBytes(bytes, sizeof bytes, TimeoutUntil(deadline, now));
    ActOnTerminalRead(read);
    now = NowMs();
    if (read.kind == TerminalBytes) FeedTerminalBytes(bytes, read.count, now);
    ExpireTerminalInput(now);
    CheckBreak();
}

void IdleUntilInput() {
    CheckBreak();
    PresentScreen();
    PumpInput(TimeoutUntil(MouseDeadlineMs(NowMs()), NowMs()));
}

int64_t WaitClockMs() { return NowMs(); }

void PauseMs(int ms) {
    PresentScreen();
    int64_t end = NowMs() + ms;
    for (int64_t now = NowMs(); now < end; now = NowMs()) PumpInput(static_cast<int>(end - now));
}
