// F_SETPIPE_SZ up to the system's limit for an unprivileged process
// (/proc/sys/fs/pipe-max-size, a megabyte unless changed).
#include "platform/host/output_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int WantedPipeBytes = 1024 * 1024;

}  // namespace

void WidenStandardOutputPipe() {
    struct stat out {};
    if (fstat(STDOUT_FILENO, &out) != 0 || !S_ISFIFO(out.st_mode)) return;
    if (fcntl(STDOUT_FILENO, F_GETPIPE_SZ) >= WantedPipeBytes) return;
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, WantedPipeBytes);
}
