// The data folder named on the command line: the program changes to it
// before anything else, so that the current directory the screens, the
// export and their messages use is that folder. command_line.h finds DIR.
#pragma once

#include <string>

struct FolderChange {
    int code = 0;         // 0, or the run-time code of the same cause: 3 missing, 5 refused
    std::string message;  // one line for standard error when `code` is not 0
};

// The folder that holds zvk for a DIR as given: DIR itself, or its parent
// when DIR's last name is "zvk" in any case (the zvk folder itself).
// Trailing slashes are left out of the last name.
std::string DataFolderFor(const std::string& dir);

// Changes the current directory to DataFolderFor(dir).
FolderChange ChangeToDataFolder(const std::string& dir);
