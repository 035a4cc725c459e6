// Writing everything to a descriptor, retrying when a signal interrupts.
#include "platform/host/write_all.h"

#include <unistd.h>

#include <cerrno>

int WriteAllBytes(int descriptor, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;  // a descriptor that takes nothing and says no error
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

int WriteAllBytes(int descriptor, std::string_view bytes) {
    return WriteAllBytes(descriptor, bytes.data(), bytes.size());
}
