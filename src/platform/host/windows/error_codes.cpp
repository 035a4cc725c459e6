// The mapping from Windows' error numbers (GetLastError) to the run-time
// codes, kept as one table so that every file operation reports a failure
// alike. Windows kept the DOS error numbers, so most of them are the codes
// themselves: 2 missing file, 3 missing folder, 4 too many open files, 5
// access denied pass through as they are, and so does every number without
// an entry here.
#include "platform/host/error_codes.h"

#include <windows.h>

#include "platform/host/windows/wide_text.h"

namespace {

struct SystemErrorCode {
    int err;
    int code;
};

// A path that cannot be followed (a bad name on it, a folder name that is
// a file, a network path that is not there) is a missing path, as on the
// POSIX host.
// clang-format off
constexpr SystemErrorCode SystemErrorCodes[] = {
    {ERROR_INVALID_NAME,  RunCodePathNotFound},
    {ERROR_BAD_PATHNAME,  RunCodePathNotFound},
    {ERROR_DIRECTORY,     RunCodePathNotFound},
    {ERROR_BAD_NETPATH,   RunCodePathNotFound},
    {ERROR_BAD_NET_NAME,  RunCodePathNotFound},
};
// clang-format on

// The device errors 19 (write-protected) to 31 (general failure) are the
// critical-error numbers 0 to 12 that the run-time reports as 150 + n:
// a drive that is not ready (21) gives 152.
constexpr int FirstDeviceError = ERROR_WRITE_PROTECT;
constexpr int LastDeviceError = ERROR_GEN_FAILURE;
constexpr int FirstDeviceCode = 150;

}  // namespace

int RunCodeForSystemError(int err) {
    for (const SystemErrorCode& entry : SystemErrorCodes) {
        if (entry.err == err) return entry.code;
    }
    if (err >= FirstDeviceError && err <= LastDeviceError) return FirstDeviceCode + (err - FirstDeviceError);
    return err;
}

// A folder that is not there is a missing path, whichever of "file" and
// "path" not found the system says.
int RunCodeForFolderError(int err) {
    if (err == ERROR_FILE_NOT_FOUND) return RunCodePathNotFound;
    return RunCodeForSystemError(err);
}

// Windows' own sentence for `err`, without its closing full stop and line
// end, in UTF-8.
std::string SystemErrorText(int err) {
    wchar_t* text = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(err), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                       reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "error " + std::to_string(err);
    std::string reason = Utf8FromWide(std::wstring_view(text, length));
    LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}
