// The mapping from the system's error numbers to the run-time codes, kept
// as one table so that every file operation reports a failure alike.
#include "platform/host/error_codes.h"

#include <cerrno>
#include <cstring>

namespace {

struct SystemErrorCode {
    int err;
    int code;
};

// ENOTDIR means a name on the way is a file, not a folder, and ELOOP that
// links on the way go round in a circle: the path, not the file, is what
// cannot be followed. A directory or device where a record
// file should be is refused as access denied (files.cpp checks that itself).
// clang-format off
constexpr SystemErrorCode SystemErrorCodes[] = {
    {ENOENT,  RunCodeFileNotFound},
    {ENOTDIR, RunCodePathNotFound},
    {ELOOP,   RunCodePathNotFound},
    {EMFILE,  RunCodeTooManyFiles},
    {ENFILE,  RunCodeTooManyFiles},
    {EACCES,  RunCodeAccessDenied},
    {EPERM,   RunCodeAccessDenied},
    {EISDIR,  RunCodeAccessDenied},
};
// clang-format on

}  // namespace

int RunCodeForSystemError(int err) {
    for (const SystemErrorCode& entry : SystemErrorCodes) {
        if (entry.err == err) return entry.code;
    }
    return err;
}

std::string SystemErrorText(int err) { return std::strerror(err); }

int RunCodeForFolderError(int err) {
    if (err == ENOENT || err == ENOTDIR) return RunCodePathNotFound;
    return RunCodeForSystemError(err);
}
