// The unnamed file is O_TMPFILE: it vanishes with the process unless it was
// linked in, so even SIGKILL leaves nothing behind. Where the file system
// has none, a named temporary beside the target stands in and is removed on
// every failure the program sees. The name is given by linking the file
// under a temporary name and renaming that over the target, which the
// system does in one step; the folder is flushed after it, so the new name
// survives a crash.
#include "platform/host/record_output.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host/write_all.h"

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

int Fail(RecordOutput& output, const char* step) {
    int err = errno;
    output.failedStep = step;
    return err;
}

// A named temporary in `folder`, for file systems without O_TMPFILE.
int OpenNamedTemporary(RecordOutput& output, const std::string& folder) {
    std::string pattern = folder + "/.ornivad-pack-XXXXXX";
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return Fail(output, "creating a file beside it");
    output.descriptor = descriptor;
    output.namedTemporary = pattern;
    return 0;
}

// The new file gets the old one's permission bits; a new target gets the
// usual ones for a created file.
void KeepTargetMode(const RecordOutput& output) {
    struct stat old {};
    if (stat(output.target.c_str(), &old) == 0) {
        fchmod(output.descriptor, old.st_mode & 07777);
        return;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(output.descriptor, 0666 & ~mask);
}

// Gives the finished file a temporary name in the target's folder.
int LinkUnderTemporaryName(RecordOutput& output) {
    std::string self = "/proc/self/fd/" + std::to_string(output.descriptor);
    std::string folder = FolderOf(output.target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + "/.ornivad-pack-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            output.namedTemporary = name;
            return 0;
        }
        if (errno != EEXIST) return Fail(output, "naming the new file");
    }
    return Fail(output, "naming the new file");
}

int FlushFolder(RecordOutput& output) {
    int folder = open(FolderOf(output.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Fail(output, "flushing its folder");
    int result = fsync(folder) == 0 ? 0 : Fail(output, "flushing its folder");
    close(folder);
    return result;
}

int RenameOverTarget(RecordOutput& output) {
    KeepTargetMode(output);
    if (fsync(output.descriptor) != 0) return Fail(output, "flushing it to the disk");
    if (output.namedTemporary.empty()) {
        if (int err = LinkUnderTemporaryName(output); err != 0) return err;
    }
    if (rename(output.namedTemporary.c_str(), output.target.c_str()) != 0) {
        return Fail(output, "replacing the old file");
    }
    output.namedTemporary.clear();
    return FlushFolder(output);
}

int CopyToStandardOutput(RecordOutput& output) {
    off_t size = lseek(output.descriptor, 0, SEEK_CUR);
    off_t offset = 0;
    while (offset < size) {
        ssize_t sent = sendfile(STDOUT_FILENO, output.descriptor, &offset, static_cast<size_t>(size - offset));
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EINVAL || errno == ENOSYS)) break;
        if (sent <= 0) return Fail(output, "writing standard output");
    }
    // Where sendfile cannot write to this standard output, read and write.
    uint8_t buffer[1 << 16];
    while (offset < size) {
        ssize_t got = pread(output.descriptor, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return Fail(output, "reading back the gathered records");
        if (int err = WriteAllBytes(STDOUT_FILENO, reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
            err != 0) {
            errno = err;
            return Fail(output, "writing standard output");
        }
        offset += got;
    }
    return 0;
}

}  // namespace

int OpenRecordOutput(RecordOutput& output, const std::string& target) {
    output.target = target;
    std::string folder = target.empty() ? TemporaryFolder() : FolderOf(target);
    int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        output.descriptor = descriptor;
        return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(output, "creating a file beside it");
    return OpenNamedTemporary(output, folder);
}

int WriteRecordOutput(RecordOutput& output, const uint8_t* bytes, size_t count) {
    if (int err = WriteAllBytes(output.descriptor, reinterpret_cast<const char*>(bytes), count); err != 0) {
        output.failedStep = "writing the new file";
        return err;
    }
    return 0;
}

int FinishRecordOutput(RecordOutput& output) {
    // A rename took the temporary's name, so what is left to remove is only
    // a temporary that was never renamed.
    int result = output.target.empty() ? CopyToStandardOutput(output) : RenameOverTarget(output);
    AbandonRecordOutput(output);
    return result;
}

void AbandonRecordOutput(RecordOutput& output) {
    if (output.descriptor >= 0) close(output.descriptor);
    output.descriptor = -1;
    if (!output.namedTemporary.empty()) unlink(output.namedTemporary.c_str());
    output.namedTemporary.clear();
}

int ReadStandardInput(char* buffer, size_t capacity, size_t& got) {
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buffer, capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        got = static_cast<size_t>(n);
        return 0;
    }
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }
