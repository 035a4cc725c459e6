// Entering the data folder of a DIR operand: DIR itself when it holds a zvk
// folder, else the zvk folder itself stands for its parent as written; a
// folder that cannot be entered is told in one line with the run-time code
// of the same cause (error_codes.h).
#include "driver/data_folder.h"

#include <string_view>

#include "platform/host/error_codes.h"
#include "platform/host/files.h"
#include "platform/model/name_quoting.h"

namespace {

bool IsZvkName(std::string_view name) {
    if (name.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != "zvk"[i]) return false;
    }
    return true;
}

// Where the last separator of `path` stands, or npos.
size_t LastSeparator(const std::string& path) {
    for (size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) return i - 1;
    }
    return std::string::npos;
}

std::string WithoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && IsPathSeparator(dir.back())) dir.pop_back();
    return dir;
}

// The folder that `path`'s last name stands in, as written: the last name
// and the slashes before it taken off, never "..", so a last name that is a
// symbolic link gives the folder of the link, not of its target.
std::string LexicalParent(const std::string& path) {
    size_t slash = LastSeparator(path);
    if (slash == std::string::npos) return ".";
    std::string parent = WithoutTrailingSlashes(path.substr(0, slash + 1));
    return parent.empty() ? "/" : parent;
}

}  // namespace

std::string DataFolderFor(const std::string& dir) {
    std::string folder = WithoutTrailingSlashes(dir);
    size_t slash = LastSeparator(folder);
    std::string_view last =
        slash == std::string::npos ? std::string_view(folder) : std::string_view(folder).substr(slash + 1);
    if (!IsZvkName(last) || HoldsFolderNamed(folder, "zvk")) return dir;
    return LexicalParent(folder);
}

FolderChange ChangeToDataFolder(const std::string& dir) {
    FolderChange change;
    if (dir.empty()) {
        change.code = RunCodePathNotFound;
        change.message =
            "ornivad: '': the folder name is empty (DIR is the folder that holds the zvk folder; . is "
            "the current one)";
        return change;
    }
    // The zvk folder itself must be there as given, though its parent is
    // entered.
    std::string folder = DataFolderFor(dir);
    int err = folder == dir ? 0 : CheckFolder(dir);
    if (err == 0) err = ChangeCurrentDirectory(folder);
    if (err == 0) {
        NoteDataFolderGiven(dir);
        return change;
    }
    change.code = RunCodeForFolderError(err);
    change.message =
        "ornivad: " + QuoteName(dir) + ": " + SystemErrorText(err) + " (DIR is the folder that holds the zvk folder)";
    return change;
}
