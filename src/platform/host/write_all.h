// The one loop that writes everything to a descriptor, for the POSIX host's
// plain blocking writes (standard output and error, the crash handler's
// restore). The terminal's own non-blocking writes wait in terminal.cpp.
#pragma once

#include <cstddef>
#include <string_view>

// Writes all `count` bytes to `descriptor`, again after a signal
// interrupted a write; 0, or the system's error number of the write that
// failed. Async-signal-safe.
int WriteAllBytes(int descriptor, const char* bytes, size_t count);
int WriteAllBytes(int descriptor, std::string_view bytes);
