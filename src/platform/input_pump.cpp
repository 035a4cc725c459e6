// The program's waiting: each wait shows the console model, then sleeps in
// the terminal until bytes arrive or the nearest timer (an Esc that may still
// grow into a sequence, a mouse auto-repeat) comes due, and decodes what came.
// Polling loops call IdleUntilInput where they would otherwise spin.
#include "platform/input_pump.h"

#include <algorithm>
#include <cstdint>

#include "platform/break.h"
#include "platform/input_decoder.h"
#include "platform/mouse.h"
#include "platform/terminal.h"

namespace {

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

}  // namespace

void PumpInput(int timeoutMs) {
    int64_t now = NowMs();
    int64_t deadline = timeoutMs < 0 ? -1 : now + timeoutMs;
    deadline = EarlierDeadline(deadline, PendingInputDeadlineMs());

    uint8_t bytes[4096];
    int count = ReadTerminalBytes(bytes, sizeof bytes, TimeoutUntil(deadline, now));
    now = NowMs();
    if (count > 0) FeedTerminalBytes(bytes, count, now);
    ExpireTerminalInput(now);
    CheckBreak();
}

void IdleUntilInput() {
    CheckBreak();
    PresentScreen();
    PumpInput(TimeoutUntil(NextMouseDeadlineMs(), NowMs()));
}

void PauseMs(int ms) {
    PresentScreen();
    int64_t end = NowMs() + ms;
    for (int64_t now = NowMs(); now < end; now = NowMs()) PumpInput(static_cast<int>(end - now));
}
