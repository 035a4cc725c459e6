// Record files: a file of fixed-size records opened for reading, with the
// current directory it is found below. Every operation but NameRecordFile
// and CurrentDirectory gives a result code, 0 for success, that the caller
// checks at once and hands to StopOnRunError (runtime.h) otherwise.
// error_codes.h maps the system's errors onto these codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/model/text.h"

struct RecordFile {
    std::string name;  // path as given; backslashes are separators
    int descriptor = -1;
    uint16_t recordSize = 0;
    uint64_t position = 0;    // byte position
    uint64_t size = 0;        // byte size when opened, and again after a short read
    uint64_t openedSize = 0;  // byte size when opened
    // Filled by the operations, read by DescribeFileError: the path as the
    // system was given it (separators turned, case matched), the system's
    // error number of the last failure, and whether the name was found but
    // is no regular file.
    std::string systemPath;
    int lastSystemError = 0;
    bool notRegularFile = false;
    // Records read ahead: bytes from byte position `bufferStart` on. Any
    // seek forgets them, so a record read after a seek comes from the file.
    std::vector<uint8_t> readAhead;
    uint64_t bufferStart = 0;
};

// The current directory, as a text of at most `maxLength` characters. The
// drive number is ignored (there are no drives). When the system cannot
// tell, or the path is longer than `maxLength`, it gives "." instead: the
// same folder, named relative to itself, so a joined path still opens the
// right file.
Text CurrentDirectory(int drive, int maxLength);

// Closes every record file still open, as the end of the process would:
// for an end that does not end the process (the tests' scripted end),
// after which a folder that held an open file can be removed on every host.
void CloseRecordFilesLeftOpen();

// Whether `c` separates the names of a path on this host: '/' on POSIX;
// '/' and '\\' on Windows.
bool IsPathSeparator(char c);

// Makes `path` the current directory; 0, or the system's error number.
int ChangeCurrentDirectory(const std::string& path);

// Whether `folder` holds a folder (or a link to one) named `name`, found as
// the record files' folders are: as written, else its one match in any case.
bool HoldsFolderNamed(const std::string& folder, const std::string& name);

// 0 when `path`, as written, is a folder that may be entered; otherwise the
// system's error number (ENOTDIR for a name that is no folder).
int CheckFolder(const std::string& path);

// The folder the user named for the data (DIR or -C DIR), as typed, once
// the program is in it; empty when none was named. DescribeFileError then
// names it where a file or folder is missing, instead of telling where to
// start the program.
void NoteDataFolderGiven(std::string_view dir);

// Binds `name` to `file`; the name is kept whole, never cut. Backslashes in
// it are path separators (the file tails are written "\zvk\Hosts.zvk").
void NameRecordFile(RecordFile& file, const Text& name);
void NameRecordFile(RecordFile& file, std::string_view name);

// Opens the existing named file for reading only, at position 0. When a
// folder or file name on the path does not exist as written, a single name
// in its folder that matches it case-insensitively is used instead. A name
// that is a folder, a pipe or a device gives 5 (and never waits on it).
int OpenRecordFile(RecordFile& file, uint16_t recordSize);

// Sets `atEnd` when the position is at or past the size; the position stays.
int AtEndOfFile(RecordFile& file, bool& atEnd);

// Reads one whole record into `buffer` (recordSize bytes); the position
// advances by the bytes read. Fewer bytes than a record give 100.
int ReadRecord(RecordFile& file, uint8_t* buffer);

// Position := number x record size. A position past the end is no error.
int SeekRecord(RecordFile& file, int32_t number);

// Position := number x record size, taken in 64 bits, for the lists of
// files beyond 4 GB. A position past what the system can seek gives 27 (too
// large) and leaves the position as it was.
int SeekRecordFar(RecordFile& file, uint32_t number);

// The byte size taken at the open (and again after a short read).
int RecordFileSize(const RecordFile& file, uint64_t& size);

// Reads `count` whole records from record `first` on into `buffer` (count x
// recordSize bytes) in one go, without the read-ahead; the position ends
// behind them. Fewer bytes than that give 100; a position past what the
// system can seek gives 27.
int ReadRecordsAt(RecordFile& file, uint64_t first, uint32_t count, uint8_t* buffer);

// Closes the file; it is closed afterwards even when the system fails.
int CloseRecordFile(RecordFile& file);

// One line for the user after `code` came from an operation on `file`: the
// path (quoted by name_quoting.h), the system's reason and what to do, e.g.
// "/home/ada/zvk/Hosts.zvk: No such file or directory (...)". A short read
// of a file that is shorter now than when it was opened says so, with the
// size it has now, rather than calling the file damaged.
std::string DescribeFileError(const RecordFile& file, int code);

// The path of `file` as the system was given it (separators turned, case
// matched), or its name in the system's form before it was opened.
std::string RecordFileSystemPath(const RecordFile& file);
