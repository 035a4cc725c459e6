// Acting on a break request: what the console does at its next output or key
// read after Ctrl-C. The request itself is set by the terminal's signal
// handler or by the input pump (model/break_request.h).
#include "platform/model/break_request.h"
#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/run/runtime.h"

void CheckBreak() {
    if (!BreakRequested) return;
    BreakRequested = 0;
    FlushKeyboard();
    WriteText("^C");
    EndLine();
    EndProgram(255);
}
