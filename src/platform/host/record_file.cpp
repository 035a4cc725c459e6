// The record files' half that is alike on every host: naming, the read-ahead
// buffer, reading whole records, seeking, the sizes, closing and the files
// left open. It stands on the few system calls of file_calls.h, which each
// host's files.cpp gives along with its paths and folders.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/host/error_codes.h"
#include "platform/host/file_calls.h"
#include "platform/host/files.h"

namespace {

// The descriptors of the record files open now, for CloseRecordFilesLeftOpen.
std::vector<int> OpenDescriptors;

// Enough records at a time that listing a long file costs few system calls.
constexpr size_t ReadAheadBytes = 64 * 1024;

bool IsOpen(const RecordFile& file) { return file.descriptor != -1; }

int FailWithSystemError(RecordFile& file, int err) {
    file.lastSystemError = err;
    return RunCodeForSystemError(err);
}

int FailClosed(RecordFile& file) { return FailWithSystemError(file, ClosedFileError()); }

int FailTooLarge(RecordFile& file) {
    file.lastSystemError = FileTooLargeError();
    return RunCodeFileTooLarge;
}

void ForgetReadAhead(RecordFile& file) {
    file.readAhead.clear();
    file.bufferStart = file.position;
}

bool ReadAheadHolds(const RecordFile& file, uint64_t count) {
    return file.position >= file.bufferStart && file.position + count <= file.bufferStart + file.readAhead.size();
}

// Fills the read-ahead from the position on, as far as the file goes.
// Gives 0 or the system's error number.
int FillReadAhead(RecordFile& file) {
    size_t capacity = std::max<size_t>(ReadAheadBytes, file.recordSize);
    file.readAhead.resize(capacity);
    file.bufferStart = file.position;
    uint64_t got = 0;
    if (int err = ReadSystemFileAt(file.descriptor, file.readAhead.data(), capacity, file.position, got); err != 0) {
        file.readAhead.clear();
        return err;
    }
    file.readAhead.resize(got);
    return 0;
}

// After a short read: the file may have shrunk since it was opened, and the
// message about the short read tells the size it has now.
void RefreshSize(RecordFile& file) {
    if (uint64_t size = 0; TellSystemFileSize(file.descriptor, size)) file.size = size;
}

// Whether bytes `start` to `start + length` lie where the system can seek.
bool SeekableRange(uint64_t start, uint64_t length) {
    uint64_t furthest = FurthestSystemOffset();
    return start <= furthest && length <= furthest - start;
}

}  // namespace

void CloseRecordFilesLeftOpen() {
    for (int descriptor : OpenDescriptors) CloseSystemFile(descriptor);
    OpenDescriptors.clear();
}

void NameRecordFile(RecordFile& file, std::string_view name) {
    file = RecordFile{};
    file.name = std::string(name);
}

void NameRecordFile(RecordFile& file, const Text& name) { NameRecordFile(file, TextView(name)); }

int OpenRecordFile(RecordFile& file, uint16_t recordSize) {
    file.recordSize = recordSize;
    file.position = 0;
    file.notRegularFile = false;
    file.lastSystemError = 0;
    ForgetReadAhead(file);
    int descriptor = -1;
    uint64_t size = 0;
    if (int code = OpenSystemFile(file, descriptor, size); code != RunCodeOk) return code;
    file.descriptor = descriptor;
    OpenDescriptors.push_back(descriptor);
    file.size = size;
    file.openedSize = size;
    return RunCodeOk;
}

// The size is the one taken at the open (and again after a short read), not
// asked anew for every record of a listing: a file that shrinks meanwhile is
// caught by the short read, and one that grows lists what it held when opened.
int AtEndOfFile(RecordFile& file, bool& atEnd) {
    if (!IsOpen(file)) return FailClosed(file);
    atEnd = file.position >= file.size;
    return RunCodeOk;
}

int ReadRecord(RecordFile& file, uint8_t* buffer) {
    if (!IsOpen(file)) return FailClosed(file);
    uint64_t count = file.recordSize;
    if (!ReadAheadHolds(file, count)) {
        if (int err = FillReadAhead(file); err != 0) return FailWithSystemError(file, err);
    }
    uint64_t offset = file.position - file.bufferStart;
    uint64_t available = std::min<uint64_t>(count, file.readAhead.size() - offset);
    if (available > 0) std::memcpy(buffer, file.readAhead.data() + offset, available);
    file.position += available;
    if (available < count) {
        ForgetReadAhead(file);
        RefreshSize(file);
        return RunCodeShortRead;
    }
    return RunCodeOk;
}

int SeekRecord(RecordFile& file, int32_t number) {
    if (!IsOpen(file)) return FailClosed(file);
    // The product is taken in 32 bits: a negative number gives a position
    // far past the end, which only the next read finds out.
    file.position = static_cast<uint32_t>(number) * uint32_t{file.recordSize};
    ForgetReadAhead(file);
    return RunCodeOk;
}

int SeekRecordFar(RecordFile& file, uint32_t number) {
    if (!IsOpen(file)) return FailClosed(file);
    uint64_t position = uint64_t{number} * file.recordSize;
    if (!SeekableRange(position, file.recordSize)) return FailTooLarge(file);
    file.position = position;
    ForgetReadAhead(file);
    return RunCodeOk;
}

int RecordFileSize(const RecordFile& file, uint64_t& size) {
    if (!IsOpen(file)) return RunCodeForSystemError(ClosedFileError());
    size = file.size;
    return RunCodeOk;
}

int ReadRecordsAt(RecordFile& file, uint64_t first, uint32_t count, uint8_t* buffer) {
    if (!IsOpen(file)) return FailClosed(file);
    uint64_t length = uint64_t{count} * file.recordSize;
    if (first > std::numeric_limits<uint64_t>::max() / file.recordSize ||
        !SeekableRange(first * file.recordSize, length))
        return FailTooLarge(file);
    uint64_t start = first * file.recordSize;
    ForgetReadAhead(file);
    uint64_t got = 0;
    if (int err = ReadSystemFileAt(file.descriptor, buffer, length, start, got); err != 0)
        return FailWithSystemError(file, err);
    file.position = start + got;
    ForgetReadAhead(file);
    if (got < length) {
        RefreshSize(file);
        return RunCodeShortRead;
    }
    return RunCodeOk;
}

int CloseRecordFile(RecordFile& file) {
    if (!IsOpen(file)) return FailClosed(file);
    int err = CloseSystemFile(file.descriptor);
    std::erase(OpenDescriptors, file.descriptor);
    file.descriptor = -1;
    file.readAhead.clear();
    file.readAhead.shrink_to_fit();
    if (err != 0) return FailWithSystemError(file, err);
    return RunCodeOk;
}

std::string RecordFileSystemPath(const RecordFile& file) {
    return file.systemPath.empty() ? SystemFormOfName(file.name) : file.systemPath;
}
