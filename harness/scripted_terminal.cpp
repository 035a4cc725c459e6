// The scripted terminal that unit tests, fuzz targets and the listing bench
// link in place of the real one: a fake clock, timed byte deliveries,
// captured standard output and error.
#include "harness/scripted_terminal.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/host/terminal.h"
#include "platform/model/break_request.h"
#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"

namespace {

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

void AddStep(int afterMs, std::string bytes, bool raisesBreak) {
    int64_t base = Script.steps.empty() ? std::max(Script.nowMs, Script.lastStepMs) : Script.lastStepMs;
    Script.lastStepMs = base + afterMs;
    Script.steps.push_back(ScriptStep{Script.lastStepMs, std::move(bytes), raisesBreak});
}

}  // namespace

void ResetScriptedTerminal() {
    Script = ScriptedTerminal{};
    StartConsole();
    Keyboard = KeyboardState{};
    Mouse = MouseState{};
    ResetInputDecoder();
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

std::string OpenTerminal() { return {}; }

void CloseTerminal() {}

TerminalInputForm TerminalInput() { return {}; }

void PresentScreen() { ++Script.presents; }

TerminalRead ReadTerminalBytes(uint8_t* buffer, int capacity, int timeoutMs) {
    if (Script.steps.empty()) {
        if (timeoutMs < 0) throw ScriptExhausted{};
        Script.nowMs += timeoutMs;
        return {};
    }
    ScriptStep& step = Script.steps.front();
    if (timeoutMs >= 0 && step.atMs > Script.nowMs + timeoutMs) {
        Script.nowMs += timeoutMs;
        return {};
    }
    Script.nowMs = std::max(Script.nowMs, step.atMs);
    if (step.raisesBreak) {
        BreakRequested = 1;
        Script.steps.pop_front();
        return {};
    }
    int count = std::min<int>(capacity, static_cast<int>(step.bytes.size()));
    std::memcpy(buffer, step.bytes.data(), static_cast<size_t>(count));
    step.bytes.erase(0, static_cast<size_t>(count));
    if (step.bytes.empty()) Script.steps.pop_front();
    return TerminalRead{TerminalBytes, count, 0};
}

int64_t NowMs() { return Script.nowMs; }

void WriteStandardOutput(std::string_view bytes) { Script.standardOutput += bytes; }

void WriteStandardError(std::string_view bytes) { Script.standardError += bytes; }

void ExitProcess(int status) { throw ProgramEnded{status}; }
