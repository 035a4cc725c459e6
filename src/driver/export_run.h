// The export run of --print and --json: read every record of one file with
// the file operations of platform/host/files.h, then write the result to
// standard output. No terminal is touched. A failure writes one line to
// standard error and nothing to standard output.
#pragma once

#include <string>

#include "driver/command_line.h"
#include "driver/sheet_print.h"

// The status of --print NAME when no record has that name, as grep's for
// no line found: nothing is written.
constexpr int NoRecordMatchedStatus = 1;

struct RecordFileRead {
    int code = 0;         // 0, or the run-time code of the failed operation
    std::string message;  // one line for standard error when `code` is not 0
    RecordBytesList records;
};

// Every record of `kind`'s file below the current directory, in file
// order, read as the viewers read them.
RecordFileRead ReadAllRecords(RecordKind kind);

// The whole export for `line` (RunMode::Print, Json or Names); returns
// the exit status: 0, NoRecordMatchedStatus, or the code of a failed file
// operation. A reader that closes standard output early ends the process by
// SIGPIPE, quietly, as other filters end.
int RunExport(const CommandLine& line);
