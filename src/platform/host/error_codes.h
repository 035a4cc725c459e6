// The one table that turns the system's error numbers into the run-time
// codes of the file operations (files.h): 2 missing file, 3 missing folder
// or a path that cannot be followed (a link loop), 4 too many open files, 5
// access denied or not a regular file, 27 a position past what the system
// can seek, 100 a short read. files.cpp decides which of 2 and 3 a missing
// name is; this file only holds the mapping.
#pragma once

constexpr int RunCodeOk = 0;
constexpr int RunCodeFileNotFound = 2;
constexpr int RunCodePathNotFound = 3;
constexpr int RunCodeTooManyFiles = 4;
constexpr int RunCodeAccessDenied = 5;
constexpr int RunCodeFileTooLarge = 27;
constexpr int RunCodeShortRead = 100;

#include <string>

// The run-time code for the system error `err` (the host's error number:
// errno on POSIX, GetLastError's on Windows). On POSIX a missing name
// (ENOENT) maps to 2 here; the caller turns it into 3 when a folder on the
// way is what is missing. Errors without an entry pass through unchanged.
int RunCodeForSystemError(int err);

// The run-time code for the system error of entering a folder: a folder
// that is missing, or a name on the way that is no folder, is a path not
// found (3), as a missing zvk folder is on the screen.
int RunCodeForFolderError(int err);

// The system's own words for its error `err`, for a line to the user.
std::string SystemErrorText(int err);
