// The program's waiting: each wait shows the console model, then sleeps in
// the terminal until input arrives or the nearest timer (a mouse
// auto-repeat) comes due, and applies what the host decoded: keys to the
// keyboard buffer, mouse changes to the mouse driver, a break to the break
// flag. A request to end or a lost terminal ends the program here. Polling
// loops call IdleUntilInput where they would otherwise spin.
#include "platform/run/input_pump.h"

#include <algorithm>
#include <cstdint>

#include "platform/host/terminal.h"
#include "platform/model/break_request.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/runtime.h"

namespace {

// Inputs taken from the terminal in one go; more wait in the host for the
// next read, which hands them out at once.
constexpr int InputBatch = 1024;

int TimeoutUntil(int64_t deadline, int64_t now) {
    if (deadline < 0) return -1;
    return static_cast<int>(std::clamp<int64_t>(deadline - now, 0, INT32_MAX));
}

// A request to end ends the program with 128 + its number, as a shell shows
// for a process killed by it; a terminal that has gone away ends it as a
// hangup would (the host names that signal).
void ApplyTerminalInput(const TerminalInput& input) {
    switch (input.kind) {
        case TerminalInputKey: PushKeystroke(input.key); break;
        case TerminalInputMouse:
            AddWheelSteps(input.mouse.wheelSteps);
            ApplyMouseReport(input.mouse.buttons, input.mouse.column, input.mouse.row);
            break;
        case TerminalInputBreak: BreakRequested = 1; break;
        case TerminalInputEnd:
        case TerminalInputGone: EndProgram(128 + input.signal);
    }
}

}  // namespace

void ApplyTerminalInputs(const TerminalInput* inputs, int count) {
    for (int i = 0; i < count; ++i) ApplyTerminalInput(inputs[i]);
}

void PumpInput(int timeoutMs) {
    TerminalInput inputs[InputBatch];
    int count = ReadTerminalInput(inputs, InputBatch, timeoutMs);
    ApplyTerminalInputs(inputs, count);
    while (count == InputBatch) {
        count = ReadTerminalInput(inputs, InputBatch, 0);
        ApplyTerminalInputs(inputs, count);
    }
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
