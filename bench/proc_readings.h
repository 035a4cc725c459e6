// What the kernel says of a running child, read from /proc: the CPU time it
// has used (user + system) and its peak resident memory. The pty session
// that runs the child is bench_pty.h.
#pragma once

#include <sys/types.h>

// Seconds of CPU time (utime + stime of /proc/PID/stat) the process has
// used so far; -1 when it cannot be read (the process is gone).
double CpuSecondsUsed(pid_t pid);

// The process's peak resident set so far (VmHWM of /proc/PID/status) in
// KiB; -1 when it cannot be read.
long PeakResidentKiB(pid_t pid);
