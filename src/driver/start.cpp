// Acting on the parsed command line. Nothing here touches the terminal but
// RunMainMenu, so --help, --version, the export and every command-line
// error work in pipes and scripts.
#include "driver/start.h"

#include <unistd.h>

#include <string>

#include "driver/command_line.h"
#include "driver/data_folder.h"
#include "driver/export_run.h"
#include "driver/main_menu.h"
#include "platform/run/runtime.h"

namespace {

void WriteTo(int descriptor, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(descriptor, text.data() + done, text.size() - done);
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

}  // namespace

int StartFromCommandLine(int argc, char* const argv[]) {
    CommandLine line = ParseCommandLine(argc, argv);
    switch (line.mode) {
        case RunMode::Help: WriteTo(STDOUT_FILENO, HelpText()); return 0;
        case RunMode::Version: WriteTo(STDOUT_FILENO, VersionText()); return 0;
        case RunMode::Usage: WriteTo(STDERR_FILENO, UsageErrorText(line.problem)); return UsageErrorStatus;
        default: break;
    }
    if (line.hasFolder) {
        FolderChange change = ChangeToDataFolder(line.folder);
        if (change.code != 0) {
            WriteTo(STDERR_FILENO, change.message + "\n");
            return change.code;
        }
    }
    if (line.mode == RunMode::Print || line.mode == RunMode::Json) return RunExport(line);
    RunToTheEnd(RunMainMenu);
}
