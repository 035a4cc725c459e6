// Acting on the parsed command line. Nothing here touches the terminal but
// RunMainMenu, so --help, --version, the export and every command-line
// error work in pipes and scripts.
#include "driver/start.h"

#include <string>

#include "driver/command_line.h"
#include "driver/data_folder.h"
#include "driver/export_run.h"
#include "driver/main_menu.h"
#include "platform/host/terminal.h"
#include "platform/run/runtime.h"

int StartFromCommandLine(int argc, char* const argv[]) {
    CommandLine line = ParseCommandLine(argc, argv);
    switch (line.mode) {
        case RunMode::Help: WriteStandardOutput(HelpText()); return 0;
        case RunMode::Version: WriteStandardOutput(VersionText()); return 0;
        case RunMode::Usage: WriteStandardError(UsageErrorText(line.problem)); return UsageErrorStatus;
        default: break;
    }
    if (line.hasFolder) {
        FolderChange change = ChangeToDataFolder(line.folder);
        if (change.code != 0) {
            WriteStandardError(change.message + "\n");
            return change.code;
        }
    }
    if (line.mode == RunMode::Print || line.mode == RunMode::Json) return RunExport(line);
    RunToTheEnd(RunMainMenu);
}
