// The line for the user after a file operation failed, alike on every host:
// the path as the system was given it (files.cpp of each host), what went
// wrong in the program's words or the system's (error_codes.h), and what
// to do, naming the DIR the user gave where a file or folder is missing.
#include <string>

#include "platform/host/error_codes.h"
#include "platform/host/files.h"
#include "platform/model/name_quoting.h"

namespace {

// The DIR the user named, for the messages about missing files.
std::string DataFolderGiven;

}  // namespace

void NoteDataFolderGiven(std::string_view dir) { DataFolderGiven = std::string(dir); }

std::string DescribeFileError(const RecordFile& file, int code) {
    std::string path = QuoteName(RecordFileSystemPath(file));
    if (code == RunCodeShortRead && file.size < file.openedSize) {
        return path + ": the file became shorter while it was in use (it is " + std::to_string(file.size) +
               " bytes long now, " + std::to_string(file.openedSize) +
               " when it was opened); start again to see what it holds now";
    }
    if (code == RunCodeShortRead) {
        return path + ": the file ends inside a record (it is " + std::to_string(file.size) +
               " bytes long, records are " + std::to_string(file.recordSize) +
               " bytes); the file is damaged or cut short";
    }
    if (file.notRegularFile) return path + ": not a regular file; a record file is expected here";
    std::string reason =
        file.lastSystemError != 0 ? SystemErrorText(file.lastSystemError) : "error " + std::to_string(code);
    if ((code == RunCodeFileNotFound || code == RunCodePathNotFound) && DataFolderGiven.empty()) {
        reason += " (start ornivad in the folder that holds the zvk folder)";
    } else if (code == RunCodeFileNotFound || code == RunCodePathNotFound) {
        reason += " (DIR " + QuoteName(DataFolderGiven, NameQuotes::Always) +
                  " is to be the folder that holds the zvk folder)";
    }
    return path + ": " + reason;
}
