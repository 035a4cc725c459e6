// The few calls on the system's files that each host gives record_file.cpp,
// the half of files.h that is alike on every host (the read-ahead, reading,
// seeking, the sizes, the files left open): files.cpp on POSIX and
// windows/files.cpp on Windows. A descriptor is what RecordFile keeps of an
// open file (-1 on both hosts: none); an error is the host's own number
// (errno, or GetLastError's on Windows), and 0 is none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct RecordFile;  // files.h

// Sets file.systemPath, opens it read-only: 0 with `descriptor` and `size`, else the run-time code, noted in `file`.
int OpenSystemFile(RecordFile& file, int& descriptor, uint64_t& size);
// Reads up to `count` bytes at byte `offset`, `got` fewer only at the file's end; 0 or the error.
int ReadSystemFileAt(int descriptor, uint8_t* buffer, uint64_t count, uint64_t offset, uint64_t& got);
// Whether the system told the open file's byte size now, into `size`.
bool TellSystemFileSize(int descriptor, uint64_t& size);
// Closes the descriptor, closed afterwards even when the system fails; 0 or the error.
int CloseSystemFile(int descriptor);
// The furthest byte offset the system can seek to.
uint64_t FurthestSystemOffset();
// The error of an operation on a file that is not open.
int ClosedFileError();
// The error of a position past FurthestSystemOffset, whose run-time code is RunCodeFileTooLarge.
int FileTooLargeError();
// `name` with its separators turned into the system's, the path to show before the file is opened.
std::string SystemFormOfName(std::string_view name);
