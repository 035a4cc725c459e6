// StartTerminal: the host's terminal opened, or the program ended with the
// reason why there is none.
#include "platform/run/terminal_session.h"

#include <string>

#include "platform/host/terminal.h"
#include "platform/run/runtime.h"

void StartTerminal() {
    std::string failure = OpenTerminal();
    if (!failure.empty()) EndProgram(1, {}, failure);
}
