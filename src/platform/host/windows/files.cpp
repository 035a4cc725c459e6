// Record files on Windows: naming, opening read-only through the wide API
// with the \\?\ form (so that names outside the ANSI code page and paths
// longer than 260 characters work), reading whole records through a
// read-ahead buffer, seeking and closing. Paths are UTF-8 inside the program
// and become UTF-16 at the call. error_codes.cpp maps Windows' errors onto
// the run-time codes; runtime.cpp stops.
#include "platform/host/files.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/host/error_codes.h"
#include "platform/host/windows/wide_text.h"

namespace {

// The handles of the record files open now, for CloseRecordFilesLeftOpen.
std::vector<HANDLE> OpenHandles;

// Enough records at a time that listing a long file costs few system calls.
constexpr size_t ReadAheadBytes = 64 * 1024;

// A position past what the system can seek: the code the POSIX host gives
// from its "file too large".
constexpr int RunCodeFileTooLarge = 27;

// RecordFile keeps an int descriptor. Windows' kernel handles use only
// their low 32 bits (so that 32- and 64-bit programs can share them), so a
// handle kept as an int and sign-extended back is the same handle, and
// INVALID_HANDLE_VALUE is -1, the closed descriptor.
int DescriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }
HANDLE HandleOf(const RecordFile& file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file.descriptor)); }

// The name as the user knows it: both slashes are separators on Windows.
std::string NativeSeparators(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The absolute \\?\ form of `path` that CreateFileW takes without the
// 260-character limit: made full by the system (relative parts, doubled
// separators), then marked as a path the system must not parse again.
std::wstring LongPathForm(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
    DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    full.resize(length);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int FailWithSystemError(RecordFile& file, DWORD err) {
    file.lastSystemError = static_cast<int>(err);
    return RunCodeForSystemError(static_cast<int>(err));
}

void ForgetReadAhead(RecordFile& file) {
    file.readAhead.clear();
    file.bufferStart = file.position;
}

bool ReadAheadHolds(const RecordFile& file, uint64_t count) {
    return file.position >= file.bufferStart && file.position + count <= file.bufferStart + file.readAhead.size();
}

// Reads up to `count` bytes at byte `offset`, as far as the file goes, into
// `buffer`; `got` says how many came. Gives 0 or Windows' error number.
DWORD ReadAt(HANDLE handle, uint8_t* buffer, uint64_t count, uint64_t offset, uint64_t& got) {
    got = 0;
    while (got < count) {
        OVERLAPPED at{};
        uint64_t from = offset + got;
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD chunk = static_cast<DWORD>(std::min<uint64_t>(count - got, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(handle, buffer + got, chunk, &read, &at)) {
            DWORD err = GetLastError();
            // A read that starts at or past the end says so instead of
            // giving 0 bytes.
            if (err == ERROR_HANDLE_EOF) break;
            return err;
        }
        if (read == 0) break;
        got += read;
    }
    return 0;
}

// Fills the read-ahead from the position on, as far as the file goes.
DWORD FillReadAhead(RecordFile& file) {
    size_t capacity = std::max<size_t>(ReadAheadBytes, file.recordSize);
    file.readAhead.resize(capacity);
    file.bufferStart = file.position;
    uint64_t got = 0;
    if (DWORD err = ReadAt(HandleOf(file), file.readAhead.data(), capacity, file.position, got); err != 0) {
        file.readAhead.clear();
        return err;
    }
    file.readAhead.resize(got);
    return 0;
}

void RefreshSize(RecordFile& file) {
    LARGE_INTEGER size;
    if (GetFileSizeEx(HandleOf(file), &size)) file.size = static_cast<uint64_t>(size.QuadPart);
}

// Whether bytes `start` to `start + length` lie where the system can seek.
bool SeekableRange(uint64_t start, uint64_t length) {
    constexpr uint64_t Furthest = static_cast<uint64_t>(std::numeric_limits<LONGLONG>::max());
    return start <= Furthest && length <= Furthest - start;
}

int FailTooLarge(RecordFile& file) {
    file.lastSystemError = ERROR_FILE_TOO_LARGE;
    return RunCodeFileTooLarge;
}

}  // namespace

void CloseRecordFilesLeftOpen() {
    for (HANDLE handle : OpenHandles) CloseHandle(handle);
    OpenHandles.clear();
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

int ChangeCurrentDirectory(const std::string& path) {
    return SetCurrentDirectoryW(WideFromUtf8(path).c_str()) ? 0 : static_cast<int>(GetLastError());
}

bool HoldsFolderNamed(const std::string& folder, const std::string& name) {
    std::string base = folder.empty() ? "." : folder;
    if (!IsPathSeparator(base.back())) base += '\\';
    return IsFolder(LongPathForm(base + name));
}

// A name that is no folder gives ERROR_DIRECTORY, as POSIX's ENOTDIR.
int CheckFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ERROR_DIRECTORY;
    return 0;
}

Text CurrentDirectory(int /*drive*/, int maxLength) {
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return MakeText(".");
    std::wstring wide(needed, L'\0');
    DWORD length = GetCurrentDirectoryW(needed, wide.data());
    if (length == 0 || length >= needed) return MakeText(".");
    wide.resize(length);
    std::string dir = Utf8FromWide(wide);
    if (dir.size() >= 2 && dir[1] == ':' && dir[0] >= 'a' && dir[0] <= 'z') dir[0] = static_cast<char>(dir[0] - 32);
    if (static_cast<int>(dir.size()) > std::min(maxLength, MaxTextLength)) return MakeText(".");
    return MakeText(dir);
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
    file.systemPath = NativeSeparators(file.name);
    std::wstring path = LongPathForm(file.systemPath);
    // Others may go on reading, writing and renaming the file meanwhile, as
    // on the POSIX host.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        // A folder cannot be opened as a file: it is no record file.
        if (err == ERROR_ACCESS_DENIED && IsFolder(path)) file.notRegularFile = true;
        return FailWithSystemError(file, err);
    }
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        CloseHandle(handle);
        file.notRegularFile = true;
        file.lastSystemError = ERROR_ACCESS_DENIED;
        return RunCodeAccessDenied;
    }
    file.descriptor = DescriptorOf(handle);
    OpenHandles.push_back(handle);
    file.size = static_cast<uint64_t>(size.QuadPart);
    file.openedSize = file.size;
    return RunCodeOk;
}

// The size is the one taken at the open (and again after a short read), as
// on the POSIX host: a file that shrinks meanwhile is caught by the short
// read, and one that grows lists what it held when opened.
int AtEndOfFile(RecordFile& file, bool& atEnd) {
    if (file.descriptor == -1) return FailWithSystemError(file, ERROR_INVALID_HANDLE);
    atEnd = file.position >= file.size;
    return RunCodeOk;
}

int ReadRecord(RecordFile& file, uint8_t* buffer) {
    if (file.descriptor == -1) return FailWithSystemError(file, ERROR_INVALID_HANDLE);
    uint64_t count = file.recordSize;
    if (!ReadAheadHolds(file, count)) {
        if (DWORD err = FillReadAhead(file); err != 0) return FailWithSystemError(file, err);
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
    if (file.descriptor == -1) return FailWithSystemError(file, ERROR_INVALID_HANDLE);
    // The product is taken in 32 bits: a negative number gives a position
    // far past the end, which only the next read finds out.
    file.position = static_cast<uint32_t>(number) * uint32_t{file.recordSize};
    ForgetReadAhead(file);
    return RunCodeOk;
}

int SeekRecordFar(RecordFile& file, uint32_t number) {
    if (file.descriptor == -1) return FailWithSystemError(file, ERROR_INVALID_HANDLE);
    uint64_t position = uint64_t{number} * file.recordSize;
    if (!SeekableRange(position, file.recordSize)) return FailTooLarge(file);
    file.position = position;
    ForgetReadAhead(file);
    return RunCodeOk;
}

int RecordFileSize(const RecordFile& file, uint64_t& size) {
    if (file.descriptor == -1) return RunCodeForSystemError(ERROR_INVALID_HANDLE);
    size = file.size;
    return RunCodeOk;
}

int ReadRecordsAt(RecordFile& file, uint64_t first, uint32_t count, uint8_t* buffer) {
    if (file.descriptor == -1) return FailWithSystemError(file, ERROR_INVALID_HANDLE);
    uint64_t length = uint64_t{count} * file.recordSize;
    if (first > std::numeric_limits<uint64_t>::max() / file.recordSize ||
        !SeekableRange(first * file.recordSize, length))
        return FailTooLarge(file);
    uint64_t start = first * file.recordSize;
    ForgetReadAhead(file);
    uint64_t got = 0;
    if (DWORD err = ReadAt(HandleOf(file), buffer, length, start, got); err != 0) return FailWithSystemError(file, err);
    file.position = start + got;
    ForgetReadAhead(file);
    if (got < length) {
        // The file shrank since it was opened: the message tells its size now.
        RefreshSize(file);
        return RunCodeShortRead;
    }
    return RunCodeOk;
}

int CloseRecordFile(RecordFile& file) {
    if (file.descriptor == -1) return FailWithSystemError(file, ERROR_INVALID_HANDLE);
    std::erase(OpenHandles, HandleOf(file));
    BOOL closed = CloseHandle(HandleOf(file));
    DWORD err = GetLastError();
    file.descriptor = -1;
    file.readAhead.clear();
    file.readAhead.shrink_to_fit();
    if (!closed) return FailWithSystemError(file, err);
    return RunCodeOk;
}

std::string RecordFileSystemPath(const RecordFile& file) {
    return file.systemPath.empty() ? NativeSeparators(file.name) : file.systemPath;
}
