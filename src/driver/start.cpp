// Acting on the parsed command line. Nothing here touches the terminal but
// RunMainMenu, so --help, --version, the export and every command-line
// error work in pipes and scripts.
#include "driver/start.h"

#include <new>
#include <string>

#include "driver/command_line.h"
#include "driver/data_folder.h"
#include "driver/export_run.h"
#include "driver/main_menu.h"
#include "driver/pack_run.h"
#include "platform/host/terminal.h"
#include "platform/run/runtime.h"

namespace {

// --help and --version go out as an export's output does: a reader that
// stops early ends the program quietly, and a write that fails (a full
// disk, a closed standard output) gives one line and that error's status.
int WriteTextForUser(const std::string& text) {
    EndOnClosedPipe();
    return WriteStandardOutputOrSay(text);
}

// Status and message of memory that runs out, as the screen's run ends then.
constexpr int OutOfMemoryStatus = 1;

// The exports and --pack keep their memory bounded; should it run out
// anyway, the run ends with one line and status 1, never an abort.
int RunWithoutTerminal(int (*run)(const CommandLine&), const CommandLine& line) {
    try {
        return run(line);
    } catch (const std::bad_alloc&) {
        WriteStandardError("ornivad: out of memory; close other programs and try again\n");
        return OutOfMemoryStatus;
    }
}

}  // namespace

int StartFromCommandLine(int argc, char* const argv[]) {
    CommandLine line = ParseCommandLine(argc, argv);
    switch (line.mode) {
        case RunMode::Help: return WriteTextForUser(HelpText());
        case RunMode::Version: return WriteTextForUser(VersionText());
        case RunMode::Usage: WriteStandardError(UsageErrorText(line.problem)); return UsageErrorStatus;
        case RunMode::Pack: return RunWithoutTerminal(RunPack, line);
        default: break;
    }
    if (line.hasFolder) {
        FolderChange change = ChangeToDataFolder(line.folder);
        if (change.code != 0) {
            WriteStandardError(change.message + "\n");
            return change.code;
        }
    }
    if (line.mode == RunMode::Print || line.mode == RunMode::Json || line.mode == RunMode::Names)
        return RunWithoutTerminal(RunExport, line);
    if (line.noMouse) LeaveMouseToTerminal();
    RunToTheEnd(RunMainMenu);
}
