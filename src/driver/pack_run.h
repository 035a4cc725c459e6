// The run of --pack: JSON lines of one record kind read from standard input
// and written as its record file, on standard output or into the file of
// -o, all or nothing. record_pack.h turns one line into a record;
// platform/host/record_output.h holds the bytes until they are complete.
#pragma once

#include <cstdint>
#include <string>

#include "driver/command_line.h"
#include "platform/host/record_output.h"

// Exit status of input that --pack cannot take; nothing is written then.
constexpr int BadInputStatus = 65;

// Where the lines come from: ReadStandardInput, or a test's own.
using PackInput = int (*)(char* buffer, size_t capacity, size_t& got);

// Reads every line from `input` and writes its record to `output`.
// Returns 0, BadInputStatus, or the run-time code of a failed read or
// write, with the one line for standard error in `message`. Lines beyond
// `maxRecords` are refused.
int PackLines(RecordKind kind, PackInput input, RecordOutput& output, uint64_t maxRecords, std::string& message);

// The whole run for `line` (RunMode::Pack); returns the exit status.
int RunPack(const CommandLine& line);
