// Acting on a break request: what the console does at its next output or key
// read after Ctrl-C. The request itself is set by the terminal's signal
// handler or by the input pump (model/break_request.h).
#include "platform/model/break_request.h"
#include "platform/model/keyboard.h"
#include "platform/run/runtime.h"

// "^C" and the line end go where the run-time message goes, on the screen
// given back to the shell: the console's own screen is never shown again
// once the program ends, so nobody would see them there.
constexpr char BreakEcho[] = "^C\r\n";

void CheckBreak() {
    if (!BreakRequested) return;
    BreakRequested = 0;
    FlushKeyboard();
    EndProgram(255, BreakEcho);
}
