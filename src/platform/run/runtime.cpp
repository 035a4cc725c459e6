// The one way out of the program: the exit routines, the end that runs them
// last-installed-first and then restores the terminal, writes the message
// and exits, and the run-time stop with its message. host/terminal.cpp owns
// the terminal and the process exit; run/input_pump.cpp ends the program
// here for the signals the terminal reports.
#include "platform/run/runtime.h"

#include <cstdio>
#include <new>

#include "platform/host/terminal.h"

namespace {

constexpr int MaxExitRoutines = 16;

// The end in progress: its status and message are fixed by the first call,
// so a second call (made while the end runs) finishes the same end.
struct RunTimeState {
    void (*exitRoutines[MaxExitRoutines])() = {};
    int exitRoutineCount = 0;
    bool ending = false;
    bool messageWritten = false;
    int status = 0;
    std::string message;
    std::string detail;
};

RunTimeState RunTime;

// Lowers the end guard when EndProcess unwinds instead of ending the process
// (the tests' scripted terminal throws), so the next end starts afresh. In
// the real program EndProcess never returns and this never runs.
struct EndGuard {
    ~EndGuard() { RunTime = RunTimeState{}; }
};

// Runs the exit routines not yet run; each is taken off the list before it
// runs, so one that ends the program again is not run twice.
void RunExitRoutines() {
    while (RunTime.exitRoutineCount > 0) {
        void (*routine)() = RunTime.exitRoutines[--RunTime.exitRoutineCount];
        routine();
    }
}

[[noreturn]] void FinishEnd() {
    RunExitRoutines();
    CloseTerminal();
    if (!RunTime.messageWritten) {
        RunTime.messageWritten = true;
        WriteStandardOutput(RunTime.message);
        if (!RunTime.detail.empty()) WriteStandardError("ornivad: " + RunTime.detail + "\n");
    }
    EndProcess(RunTime.status);
}

[[noreturn]] void EndWith(int status, std::string_view message, std::string_view detail) {
    if (RunTime.ending) FinishEnd();
    RunTime.ending = true;
    RunTime.status = status;
    RunTime.message = message;
    RunTime.detail = detail;
    EndGuard guard;
    FinishEnd();
}

}  // namespace

void StartRunTime() { RunTime = RunTimeState{}; }

void AddExitRoutine(void (*routine)()) {
    if (RunTime.exitRoutineCount == MaxExitRoutines) {
        // A fixed list is enough for the program's few layers; more is a fault
        // in the program, not something a user can cause.
        EndWith(1, {}, "internal fault: more than 16 exit routines");
    }
    RunTime.exitRoutines[RunTime.exitRoutineCount++] = routine;
}

void EndProgram(int status, std::string_view message, std::string_view detail) { EndWith(status, message, detail); }

void StopOnRunError(int code, uint32_t place, std::string_view detail) {
    EndWith(code, RunErrorMessage(code, place), detail);
}

void RunToTheEnd(void (*program)()) {
    try {
        program();
    } catch (const std::bad_alloc&) {
        EndWith(1, {}, "out of memory; close other programs or use a smaller record file");
    }
    EndWith(0, {}, {});
}

std::string RunErrorMessage(int code, uint32_t place) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code, static_cast<unsigned>(place >> 16),
                  static_cast<unsigned>(place & 0xFFFFu));
    return text;
}
