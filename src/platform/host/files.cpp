// Record files on the POSIX file system: paths and folders, opening
// read-only with a case-insensitive fallback for names copied from DOS
// disks, and the reads, sizes and closing that record_file.cpp, the half
// alike on every host, stands on (file_calls.h). error_codes.cpp maps the
// system's errors onto the run-time codes; runtime.cpp stops.
#include "platform/host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/host/error_codes.h"
#include "platform/host/file_calls.h"

namespace {

// A position too large gives the system's own "file too large" as its
// run-time code.
static_assert(EFBIG == RunCodeFileTooLarge);

// The name with its backslashes turned into the system's separators. A
// name made of the current directory and a tail keeps the directory as it
// is: a backslash in a folder's own name (a folder named a\b) is no
// separator; only the tail's are.
std::string SystemSeparators(std::string_view name) {
    std::string path(name);
    size_t from = 0;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
        std::string_view dir(cwd);
        if (dir != "/" && path.starts_with(dir) && path.size() > dir.size() && path[dir.size()] == '\\')
            from = dir.size();
    }
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(from), path.end(), '\\', '/');
    return path;
}

// Whether `path` names something that exists and is not a regular file:
// a folder, a pipe, a device or a socket.
bool IsNotARegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool NameExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The one entry of `folder` whose name equals `name` but for case, or
// `name` itself when there is none or more than one.
std::string MatchNameIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return name;
    std::string match;
    int matches = 0;
    while (const dirent* entry = readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name)) {
            match = entry->d_name;
            ++matches;
        }
    }
    closedir(dir);
    return matches == 1 ? match : name;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The path with every name that does not exist as written replaced by its
// single case-insensitive match, where there is one. Empty names (from "//")
// are dropped, "." and ".." kept.
std::string MatchPath(const std::string& path) {
    std::string resolved = path.starts_with('/') ? "/" : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        std::string exact = JoinPath(resolved, name);
        if (name == "." || name == ".." || NameExists(exact)) {
            resolved = exact;
        } else {
            resolved = JoinPath(resolved, MatchNameIgnoringCase(resolved, name));
        }
    }
    return resolved;
}

std::string ParentFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A missing name is a missing file (2) when its folder exists, else a
// missing folder (3).
int RunCodeForOpenError(int err, const std::string& path) {
    if (err == ENOENT && !IsFolder(ParentFolder(path))) return RunCodePathNotFound;
    return RunCodeForSystemError(err);
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/'; }

int ChangeCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : errno; }

bool HoldsFolderNamed(const std::string& folder, const std::string& name) {
    std::string base = folder.empty() ? "." : folder;
    std::string exact = JoinPath(base, name);
    return IsFolder(NameExists(exact) ? exact : JoinPath(base, MatchNameIgnoringCase(base, name)));
}

int CheckFolder(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    return access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

Text CurrentDirectory(int /*drive*/, int maxLength) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return MakeText(".");
    std::string_view dir(buffer);
    if (static_cast<int>(dir.size()) > std::min(maxLength, MaxTextLength)) return MakeText(".");
    return MakeText(dir);
}

int OpenSystemFile(RecordFile& file, int& descriptor, uint64_t& size) {
    file.systemPath = MatchPath(SystemSeparators(file.name));
    // Non-blocking, so that a pipe with no writer cannot hold the open.
    int fd = open(file.systemPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        file.lastSystemError = err;
        // A socket (or a device without its driver) cannot even be opened;
        // like a folder or a pipe it is no record file.
        if (err != EACCES && err != EPERM && IsNotARegularFile(file.systemPath)) {
            file.notRegularFile = true;
            return RunCodeAccessDenied;
        }
        return RunCodeForOpenError(err, file.systemPath);
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int err = errno;
        close(fd);
        file.notRegularFile = true;
        file.lastSystemError = err;
        return RunCodeAccessDenied;
    }
    descriptor = fd;
    size = static_cast<uint64_t>(info.st_size);
    return RunCodeOk;
}

int ReadSystemFileAt(int descriptor, uint8_t* buffer, uint64_t count, uint64_t offset, uint64_t& got) {
    got = 0;
    while (got < count) {
        ssize_t n = pread(descriptor, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
    return 0;
}

bool TellSystemFileSize(int descriptor, uint64_t& size) {
    struct stat info;
    if (fstat(descriptor, &info) != 0) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

// Linux closes the descriptor even when close reports an error.
int CloseSystemFile(int descriptor) { return close(descriptor) == 0 ? 0 : errno; }

uint64_t FurthestSystemOffset() { return static_cast<uint64_t>(std::numeric_limits<off_t>::max()); }

int ClosedFileError() { return EBADF; }

int FileTooLargeError() { return EFBIG; }

std::string SystemFormOfName(std::string_view name) { return SystemSeparators(name); }
