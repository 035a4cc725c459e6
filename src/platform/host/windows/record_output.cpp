// Writing a record file on Windows (--pack): the bytes go into a hidden
// temporary file beside the target, which takes the target's name in one
// step (MoveFileExW, replacing the old file, written through to the disk)
// only when everything is written and flushed; any failure removes it and
// leaves the old file whole. Without a target a temporary file in the
// folder for temporary files, deleted when it is closed, holds the bytes
// until they are complete and then goes to standard output. A run that is
// killed may leave the hidden file beside the target: Windows has no file
// without a name.
#include "platform/host/record_output.h"

#include <windows.h>

#include <algorithm>

#include "platform/host/windows/wide_text.h"

namespace {

// RecordOutput keeps an int descriptor: a kernel handle fits in its low 32
// bits (see files.cpp).
int DescriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }
HANDLE HandleOf(const RecordOutput& output) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(output.descriptor));
}

int Fail(RecordOutput& output, const char* step) {
    int err = static_cast<int>(GetLastError());
    output.failedStep = step;
    return err;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash + 1);
}

std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 2];
    DWORD length = GetTempPathW(MAX_PATH + 2, folder);
    return length == 0 ? std::string(".") : Utf8FromWide(std::wstring_view(folder, length));
}

// A new hidden file in `folder` under a name of its own.
int OpenTemporary(RecordOutput& output, const std::string& folder, DWORD flags) {
    std::string base = folder;
    if (base.back() != '\\' && base.back() != '/') base += '\\';
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            base + ".ornivad-pack-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        HANDLE handle = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            output.descriptor = DescriptorOf(handle);
            output.namedTemporary = name;
            return 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return Fail(output, "creating a file beside it");
    }
    return Fail(output, "creating a file beside it");
}

int WriteAll(HANDLE handle, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        DWORD written = 0;
        DWORD piece = static_cast<DWORD>(std::min<size_t>(count, 1u << 20));
        if (!WriteFile(handle, bytes, piece, &written, nullptr)) return static_cast<int>(GetLastError());
        bytes += written;
        count -= written;
    }
    return 0;
}

int RenameOverTarget(RecordOutput& output) {
    if (!FlushFileBuffers(HandleOf(output))) return Fail(output, "flushing it to the disk");
    CloseHandle(HandleOf(output));
    output.descriptor = -1;
    if (!MoveFileExW(WideFromUtf8(output.namedTemporary).c_str(), WideFromUtf8(output.target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(output, "replacing the old file");
    // The new file is the target now: no longer hidden or temporary.
    SetFileAttributesW(WideFromUtf8(output.target).c_str(), FILE_ATTRIBUTE_NORMAL);
    output.namedTemporary.clear();
    return 0;
}

int CopyToStandardOutput(RecordOutput& output) {
    HANDLE file = HandleOf(output);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return Fail(output, "reading back the gathered records");
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    uint8_t buffer[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return Fail(output, "reading back the gathered records");
        if (got == 0) return 0;
        if (int err = WriteAll(out, buffer, got); err != 0) {
            SetLastError(static_cast<DWORD>(err));
            return Fail(output, "writing standard output");
        }
    }
}

}  // namespace

int OpenRecordOutput(RecordOutput& output, const std::string& target) {
    output.target = target;
    if (target.empty()) return OpenTemporary(output, TemporaryFolder(), FILE_FLAG_DELETE_ON_CLOSE);
    return OpenTemporary(output, FolderOf(target), 0);
}

int WriteRecordOutput(RecordOutput& output, const uint8_t* bytes, size_t count) {
    if (int err = WriteAll(HandleOf(output), bytes, count); err != 0) {
        output.failedStep = "writing the new file";
        return err;
    }
    return 0;
}

int FinishRecordOutput(RecordOutput& output) {
    int result = output.target.empty() ? CopyToStandardOutput(output) : RenameOverTarget(output);
    if (result != 0) {
        AbandonRecordOutput(output);
        return result;
    }
    if (output.descriptor != -1) CloseHandle(HandleOf(output));
    output.descriptor = -1;
    output.namedTemporary.clear();
    return 0;
}

void AbandonRecordOutput(RecordOutput& output) {
    if (output.descriptor != -1) CloseHandle(HandleOf(output));
    output.descriptor = -1;
    if (!output.namedTemporary.empty() && !output.target.empty())
        DeleteFileW(WideFromUtf8(output.namedTemporary).c_str());
    output.namedTemporary.clear();
}

int ReadStandardInput(char* buffer, size_t capacity, size_t& got) {
    got = 0;
    DWORD read = 0;
    DWORD piece = static_cast<DWORD>(std::min<size_t>(capacity, 1u << 20));
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, piece, &read, nullptr)) {
        DWORD err = GetLastError();
        // A pipe whose writer is done ends the input.
        if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
        return static_cast<int>(err);
    }
    got = read;
    return 0;
}

bool StandardOutputIsTerminal() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // A console only: the null device is a character device too, and takes
    // the records as /dev/null does.
    return GetConsoleMode(out, &mode) != 0;
}
