// StartTerminal: the host's terminal opened and its input form taken into
// the input pump's decoder.
#include "platform/run/terminal_session.h"

#include <string>

#include "platform/host/terminal.h"
#include "platform/run/input_pump.h"
#include "platform/run/runtime.h"

void StartTerminal() {
    std::string failure = OpenTerminal();
    if (!failure.empty()) EndProgram(1, {}, failure);
    UseTerminalInputForm(TerminalInput());
}
