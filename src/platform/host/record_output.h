// Writing a record file, the one thing the program writes (--pack): the
// bytes go into a file without a name in the target's folder, which takes
// the target's name only when everything is written and flushed, so a
// failed, interrupted or killed run leaves the old file whole and no
// half-written file behind. Without a target the same unnamed file, in the
// folder for temporary files, holds the bytes until they are complete and
// then goes to standard output. Reading record files is files.h.
//
// Every operation returns 0 or the system's error number, and never ends
// the program; on any failure the caller calls AbandonRecordOutput.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct RecordOutput {
    std::string target;  // empty: standard output
    int descriptor = -1;
    std::string namedTemporary;  // set where the system has no unnamed files
    std::string failedStep;      // what the last failure was doing, for the message
};

// Opens the unnamed file for `target` (empty: standard output), beside the
// target in its folder, or in $TMPDIR (else /tmp) for standard output.
int OpenRecordOutput(RecordOutput& output, const std::string& target);

// Appends `count` bytes.
int WriteRecordOutput(RecordOutput& output, const uint8_t* bytes, size_t count);

// Flushes the bytes to the disk and gives the file the target's name in
// one step (replacing the old file, whose permissions it keeps), or copies
// them to standard output. The output is closed afterwards either way.
int FinishRecordOutput(RecordOutput& output);

// Closes and forgets the file: the target stays as it was.
void AbandonRecordOutput(RecordOutput& output);

// --pack's input and the check before it writes to standard output: reads
// up to `capacity` bytes of standard input into `buffer`, `got` 0 at its
// end; 0 or the system's error number.
int ReadStandardInput(char* buffer, size_t capacity, size_t& got);
bool StandardOutputIsTerminal();
