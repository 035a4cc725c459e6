// Record files on Windows: paths and folders, opening read-only through the
// wide API with the \\?\ form (so that names outside the ANSI code page and
// paths longer than 260 characters work), and the reads, sizes and closing
// that record_file.cpp, the half alike on every host, stands on
// (file_calls.h). Paths are UTF-8 inside the program and become UTF-16 at
// the call. error_codes.cpp maps Windows' errors onto the run-time codes;
// runtime.cpp stops.
#include "platform/host/files.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/host/error_codes.h"
#include "platform/host/file_calls.h"
#include "platform/host/windows/wide_text.h"

namespace {

// RecordFile keeps an int descriptor. Windows' kernel handles use only
// their low 32 bits (so that 32- and 64-bit programs can share them), so a
// handle kept as an int and sign-extended back is the same handle, and
// INVALID_HANDLE_VALUE is -1, the closed descriptor.
int DescriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }
HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(descriptor)); }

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

}  // namespace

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

int OpenSystemFile(RecordFile& file, int& descriptor, uint64_t& size) {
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
        file.lastSystemError = static_cast<int>(err);
        return RunCodeForSystemError(static_cast<int>(err));
    }
    LARGE_INTEGER fileSize;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &fileSize)) {
        CloseHandle(handle);
        file.notRegularFile = true;
        file.lastSystemError = ERROR_ACCESS_DENIED;
        return RunCodeAccessDenied;
    }
    descriptor = DescriptorOf(handle);
    size = static_cast<uint64_t>(fileSize.QuadPart);
    return RunCodeOk;
}

int ReadSystemFileAt(int descriptor, uint8_t* buffer, uint64_t count, uint64_t offset, uint64_t& got) {
    got = 0;
    while (got < count) {
        OVERLAPPED at{};
        uint64_t from = offset + got;
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD chunk = static_cast<DWORD>(std::min<uint64_t>(count - got, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(HandleOf(descriptor), buffer + got, chunk, &read, &at)) {
            DWORD err = GetLastError();
            // A read that starts at or past the end says so instead of
            // giving 0 bytes.
            if (err == ERROR_HANDLE_EOF) break;
            return static_cast<int>(err);
        }
        if (read == 0) break;
        got += read;
    }
    return 0;
}

bool TellSystemFileSize(int descriptor, uint64_t& size) {
    LARGE_INTEGER fileSize;
    if (!GetFileSizeEx(HandleOf(descriptor), &fileSize)) return false;
    size = static_cast<uint64_t>(fileSize.QuadPart);
    return true;
}

int CloseSystemFile(int descriptor) { return CloseHandle(HandleOf(descriptor)) ? 0 : static_cast<int>(GetLastError()); }

uint64_t FurthestSystemOffset() { return static_cast<uint64_t>(std::numeric_limits<LONGLONG>::max()); }

int ClosedFileError() { return ERROR_INVALID_HANDLE; }

int FileTooLargeError() { return ERROR_FILE_TOO_LARGE; }

std::string SystemFormOfName(std::string_view name) { return NativeSeparators(name); }
