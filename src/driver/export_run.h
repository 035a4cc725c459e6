// The export run of --print, --json and --names: the records of one file read a
// page at a time with the file operations of platform/host/files.h, their
// lines written to standard output as they are made. No terminal is
// touched. A file whose size is not a whole number of records is refused
// before anything is written; a read that fails later ends the output
// after the whole lines of the records before it. Either way the failure is
// one line on standard error and the run-time code as the status.
#pragma once

#include <string_view>

#include "driver/command_line.h"

// The status of --print NAME when no record has that name, as grep's for
// no line found: nothing is written.
constexpr int NoRecordMatchedStatus = 1;

// How much output is gathered before it is written, and how much of the
// file is read at a time.
constexpr size_t ExportWriteBytes = 256 * 1024;
constexpr size_t ExportPageBytes = 1024 * 1024;

// The whole export for `line` (RunMode::Print, Json or Names); returns the
// exit status: 0, NoRecordMatchedStatus, or the code of a failed file
// operation or write. A
// reader that closes standard output early ends the process by SIGPIPE,
// quietly, as other filters end. Memory stays the same whatever the file's
// length.
int RunExport(const CommandLine& line);

// Writes `text` to standard output as the exports write: 0, or after one
// line on standard error the status of the write's error (a full disk, a
// closed standard output).
int WriteStandardOutputOrSay(std::string_view text);
