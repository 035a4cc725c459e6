// Acting on a break request: what the console does at its next output or key
// read after Ctrl-C. The request itself is set by the terminal's signal
// handler or by the input decoder.
#include "platform/break.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"

volatile std::sig_atomic_t BreakRequested = 0;

void CheckBreak() {
    if (!BreakRequested) return;
    BreakRequested = 0;
    FlushKeyboard();
    WriteText("^C");
    EndLine();
    EndProgram(255);
}
