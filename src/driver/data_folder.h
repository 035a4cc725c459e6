// The data folder named on the command line: the program changes to it
// before anything else, so that the current directory the screens, the
// export and their messages use is that folder. command_line.h finds DIR.
#pragma once

#include <string>

struct FolderChange {
    int code = 0;         // 0, or the run-time code of the same cause: 3 missing, 5 refused
    std::string message;  // one line for standard error when `code` is not 0
};

// The folder that holds zvk for a DIR as given: DIR itself when it holds a
// zvk folder (in any case) or its last name is not "zvk"; otherwise, when
// DIR is the zvk folder itself, its parent as written in the path (the last
// name taken off, not "..": a zvk that is a link stands for the folder of
// the link). Trailing slashes are left out of the last name.
std::string DataFolderFor(const std::string& dir);

// Changes the current directory to DataFolderFor(dir), and notes DIR for
// the messages of missing files (files.h). An empty DIR names no folder.
FolderChange ChangeToDataFolder(const std::string& dir);
