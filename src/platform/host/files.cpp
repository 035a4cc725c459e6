// Record files on the host's file system: naming, opening read-only with a
// case-insensitive fallback for names copied from DOS disks, reading whole
// records through a read-ahead buffer, seeking and closing. error_codes.cpp
// maps the system's errors onto the run-time codes; runtime.cpp stops.
#include "platform/host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/host/error_codes.h"

namespace {

// The descriptors of the record files open now, for CloseRecordFilesLeftOpen.
std::vector<int> OpenDescriptors;

// Enough records at a time that listing a long file costs few system calls.
constexpr size_t ReadAheadBytes = 64 * 1024;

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

int FailWithSystemError(RecordFile& file, int err) {
    file.lastSystemError = err;
    return RunCodeForSystemError(err);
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
    size_t got = 0;
    while (got < capacity) {
        ssize_t n = pread(file.descriptor, file.readAhead.data() + got, capacity - got,
                          static_cast<off_t>(file.position + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            file.readAhead.clear();
            return err;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    file.readAhead.resize(got);
    return 0;
}

}  // namespace

void CloseRecordFilesLeftOpen() {
    for (int fd : OpenDescriptors) close(fd);
    OpenDescriptors.clear();
}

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
    file.descriptor = fd;
    OpenDescriptors.push_back(fd);
    file.size = static_cast<uint64_t>(info.st_size);
    file.openedSize = file.size;
    return RunCodeOk;
}

// The size is the one taken at the open (and again after a short read), not
// asked anew for every record of a listing: a file that shrinks meanwhile is
// caught by the short read, and one that grows lists what it held when opened.
int AtEndOfFile(RecordFile& file, bool& atEnd) {
    if (file.descriptor < 0) return FailWithSystemError(file, EBADF);
    atEnd = file.position >= file.size;
    return RunCodeOk;
}

int ReadRecord(RecordFile& file, uint8_t* buffer) {
    if (file.descriptor < 0) return FailWithSystemError(file, EBADF);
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
        // The file may have shrunk since the listing: the message about the
        // short read tells the size it has now.
        if (struct stat info; fstat(file.descriptor, &info) == 0) file.size = static_cast<uint64_t>(info.st_size);
        return RunCodeShortRead;
    }
    return RunCodeOk;
}

int SeekRecord(RecordFile& file, int32_t number) {
    if (file.descriptor < 0) return FailWithSystemError(file, EBADF);
    // The product is taken in 32 bits: a negative number gives a position
    // far past the end, which only the next read finds out.
    file.position = static_cast<uint32_t>(number) * uint32_t{file.recordSize};
    ForgetReadAhead(file);
    return RunCodeOk;
}

namespace {

// Whether bytes `start` to `start + length` lie where the system can seek.
bool SeekableRange(uint64_t start, uint64_t length) {
    constexpr uint64_t Furthest = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
    return start <= Furthest && length <= Furthest - start;
}

void RefreshSize(RecordFile& file) {
    if (struct stat info; fstat(file.descriptor, &info) == 0) file.size = static_cast<uint64_t>(info.st_size);
}

}  // namespace

int SeekRecordFar(RecordFile& file, uint32_t number) {
    if (file.descriptor < 0) return FailWithSystemError(file, EBADF);
    uint64_t position = uint64_t{number} * file.recordSize;
    if (!SeekableRange(position, file.recordSize)) return FailWithSystemError(file, EFBIG);
    file.position = position;
    ForgetReadAhead(file);
    return RunCodeOk;
}

int RecordFileSize(const RecordFile& file, uint64_t& size) {
    if (file.descriptor < 0) return RunCodeForSystemError(EBADF);
    size = file.size;
    return RunCodeOk;
}

int ReadRecordsAt(RecordFile& file, uint64_t first, uint32_t count, uint8_t* buffer) {
    if (file.descriptor < 0) return FailWithSystemError(file, EBADF);
    uint64_t length = uint64_t{count} * file.recordSize;
    if (first > std::numeric_limits<uint64_t>::max() / file.recordSize ||
        !SeekableRange(first * file.recordSize, length))
        return FailWithSystemError(file, EFBIG);
    uint64_t start = first * file.recordSize;
    ForgetReadAhead(file);
    uint64_t got = 0;
    while (got < length) {
        ssize_t n = pread(file.descriptor, buffer + got, length - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FailWithSystemError(file, errno);
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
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
    if (file.descriptor < 0) return FailWithSystemError(file, EBADF);
    int result = close(file.descriptor);
    int err = errno;
    std::erase(OpenDescriptors, file.descriptor);
    file.descriptor = -1;
    file.readAhead.clear();
    file.readAhead.shrink_to_fit();
    // Linux closes the descriptor even when close reports an error.
    if (result != 0) return FailWithSystemError(file, err);
    return RunCodeOk;
}

std::string RecordFileSystemPath(const RecordFile& file) {
    return file.systemPath.empty() ? SystemSeparators(file.name) : file.systemPath;
}
