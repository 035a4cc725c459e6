// The one table that turns the system's error numbers into the run-time
// codes of the file operations (files.h): 2 missing file, 3 missing folder
// or a path that cannot be followed (a link loop), 4 too many open files, 5 access denied or not a regular file, 100 a
// short read. files.cpp decides which of 2 and 3 a missing name is; this file only holds the mapping.
#pragma once

constexpr int RunCodeOk = 0;
constexpr int RunCodeFileNotFound = 2;
constexpr int RunCodePathNotFound = 3;
constexpr int RunCodeTooManyFiles = 4;
constexpr int RunCodeAccessDenied = 5;
constexpr int RunCodeShortRead = 100;

// The run-time code for the system error `err` (an errno value). A missing
// name (ENOENT) maps to 2 here; the caller turns it into 3 when a folder on
// the way is what is missing. Errors without an entry pass through unchanged.
int RunCodeForSystemError(int err);
