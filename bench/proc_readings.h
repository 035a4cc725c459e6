// What the kernel says of a running child, read from /proc: the CPU time it
// has used (user + system), how often it was woken, its peak resident and
// its private memory, and how many writes it has made. The pty session
// that runs the child is bench_pty.h.
#pragma once

#include <sys/types.h>

// Seconds of CPU time (utime + stime of /proc/PID/stat) the process has
// used so far; -1 when it cannot be read (the process is gone).
double CpuSecondsUsed(pid_t pid);

// How many times the process has been put on a CPU so far (the third
// field of /proc/PID/schedstat): each wake-up from a wait counts one, so
// over an idle window it counts the timers and reads that woke it. -1 when
// it cannot be read.
long TimesScheduled(pid_t pid);

// The process's peak resident set so far (VmHWM of /proc/PID/status) in
// KiB; -1 when it cannot be read.
long PeakResidentKiB(pid_t pid);

// The process's private memory that it has written to (Private_Dirty of
// /proc/PID/smaps_rollup) in KiB: what it costs beyond the shared libraries
// it maps. -1 when it cannot be read.
long PrivateDirtyKiB(pid_t pid);

// How many write calls (write, writev and the like) the process has made so
// far (syscw of /proc/PID/io); -1 when it cannot be read.
long WriteCalls(pid_t pid);
