// The scripted terminal that unit tests, fuzz targets and the listing bench
// link in place of the real one: a fake clock, timed byte deliveries,
// captured standard output and error.
#include "harness/scripted_terminal.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/host/byte_input.h"
#include "platform/host/terminal.h"
#include "platform/model/break_request.h"
#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"

namespace {

// Replays scripted bytes and break requests against a fake clock, so that timing is the same on
// every run. AddStep queues steps at absolute times; ReadTerminalInput moves the clock, passes a
// due step to the byte decoder and returns what was decoded. FeedTerminalBytes and
// ExpireTerminalInput bypass the queue and apply the decoded inputs at once. Both paths share
// Script and the global decoder state, so ResetScriptedTerminal has to run between independent
// cases.
struct ScriptStep {
    int64_t atMs;
    std::string bytes;
    bool raisesBreak;
};

struct ScriptedTerminal {
    int64_t nowMs = 0;
    int64_t lastStepMs = 0;
    std::deque<ScriptStep> steps;
    std::string standardOutput;
    std::string standardError;
    int presents = 0;
};

ScriptedTerminal Script;

// The most a real terminal's read takes at once.
constexpr size_t ScriptedReadSize = 4096;

void AddStep(int afterMs, std::string bytes, bool raisesBreak) {
    // While steps wait, delays add up: at clock 100, delays of 10 and 5 give steps at 110 and 115.
    // Once the queue is empty the clock counts too, so a new step is not placed in time that has
    // already passed.
    int64_t base = Script.steps.empty() ? std::max(Script.nowMs, Script.lastStepMs) : Script.lastStepMs;
    Script.lastStepMs = base + afterMs;
    Script.steps.push_back(ScriptStep{Script.lastStepMs, std::move(bytes), raisesBreak});
}

// Moves the clock to the next delivery, or by `timeoutMs` when that comes
// first, and decodes what is delivered then (at most 4096 bytes of a step:
// the rest comes with the next read, as from a real terminal).
void DeliverScriptedBytes(int timeoutMs) {
    if (Script.steps.empty()) {
        if (timeoutMs < 0) throw ScriptExhausted{};
        Script.nowMs += timeoutMs;
        return;
    }
    ScriptStep& step = Script.steps.front();
    // A step due exactly at the end of the wait is still delivered: at clock 100 with a timeout of
    // 50, a step at 150 is taken, while one at 151 only moves the clock to 150. A negative timeout
    // waits for the step however late it is.
    if (timeoutMs >= 0 && step.atMs > Script.nowMs + timeoutMs) {
        Script.nowMs += timeoutMs;
        return;
    }
    // A step may be overdue after AdvanceScriptedClock; the maximum keeps the clock from running
    // backwards to it.
    Script.nowMs = std::max(Script.nowMs, step.atMs);
    if (step.raisesBreak) {
        BreakRequested = 1;
        Script.steps.pop_front();
        return;
    }
    size_t count = std::min<size_t>(ScriptedReadSize, step.bytes.size());
    DecodeTerminalBytes(reinterpret_cast<const uint8_t*>(step.bytes.data()), static_cast<int>(count), Script.nowMs);
    // The rest keeps its old time and stays at the front, so it is due at once: a step of 5000
    // bytes gives 4096, then 904 with no further delay.
    step.bytes.erase(0, count);
    if (step.bytes.empty()) Script.steps.pop_front();
}

std::vector<TerminalInput> TakeAllDecodedInputs() {
    std::vector<TerminalInput> inputs(64);
    size_t count = 0;
    while (DecodedInputsWaiting()) {
        // A full buffer grows first, so each call below has room for at least one input and the
        // loop can advance.
        if (count == inputs.size()) inputs.resize(inputs.size() * 2);
        count += static_cast<size_t>(TakeDecodedInputs(inputs.data() + count, static_cast<int>(inputs.size() - count)));
    }
    inputs.resize(count);
    return inputs;
}

void ApplyAllDecodedInputs() {
    std::vector<TerminalInput> inputs = TakeAllDecodedInputs();
    ApplyTerminalInputs(inputs.data(), static_cast<int>(inputs.size()));
}

}  // namespace

void FeedTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs) {
    DecodeTerminalBytes(bytes, count, nowMs);
    ApplyAllDecodedInputs();
}

void ExpireTerminalInput(int64_t nowMs) {
    ExpireTerminalBytes(nowMs);
    ApplyAllDecodedInputs();
}

int64_t PendingInputDeadlineMs() { return ByteInputDeadlineMs(); }

void ResetScriptedTerminal() {
    Script = ScriptedTerminal{};
    StartConsole();
    Keyboard = KeyboardState{};
    Mouse = MouseState{};
    ResetByteInput();
    BreakRequested = 0;
}

void ScriptBytes(int afterMs, std::string_view bytes) { AddStep(afterMs, std::string(bytes), false); }

void ScriptBreak(int afterMs) { AddStep(afterMs, {}, true); }

int64_t ScriptedNowMs() { return Script.nowMs; }

void AdvanceScriptedClock(int ms) { Script.nowMs += ms; }

int ScriptStepsLeft() { return static_cast<int>(Script.steps.size()); }

const std::string& CapturedStandardOutput() { return Script.standardOutput; }

const std::string& CapturedStandardError() { return Script.standardError; }

int PresentCount() { return Script.presents; }

std::string ScreenRowText(int row) {
    std::string text;
    for (const ScreenCell& cell : Console.cells[row - 1]) text += static_cast<char>(cell.ch);
    return text;
}

int ScreenColourAt(int column, int row) { return Console.cells[row - 1][column - 1].attribute & 0x0F; }

// The seam itself.

void LeaveMouseToTerminal() {}

std::string OpenTerminal() { return {}; }

void CloseTerminal() {}

void PresentScreen() { ++Script.presents; }

int ReadTerminalInput(TerminalInput* inputs, int capacity, int timeoutMs) {
    // Inputs left from an earlier read go out before the clock or the script is touched, so a
    // burst larger than `capacity` is drained over several calls at the same time.
    if (DecodedInputsWaiting()) return TakeDecodedInputs(inputs, capacity);
    DeliverScriptedBytes(WaitWithinByteDeadline(timeoutMs, Script.nowMs));
    // This has to follow the delivery, which moves the clock: a tail whose deadline falls at the
    // end of this wait is then settled in the same call.
    ExpireTerminalBytes(Script.nowMs);
    return TakeDecodedInputs(inputs, capacity);
}

int64_t NowMs() { return Script.nowMs; }

int WriteStandardOutput(std::string_view bytes) {
    Script.standardOutput += bytes;
    return 0;
}

int WriteStandardError(std::string_view bytes) {
    Script.standardError += bytes;
    return 0;
}

void EndOnClosedPipe() {}

// The exception unwinds to the test, which stays alive to check the status; as with a real exit,
// nothing after the call runs.
void EndProcess(int status) { throw ProgramEnded{status}; }
