// Readings of /proc/PID/stat, status, schedstat, smaps_rollup and io. Each
// file is read whole and parsed by its documented layout (proc(5)); the
// command name in stat may hold blanks and parentheses, so fields are
// counted from the last ')'.
#include "bench/proc_readings.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The number after `key` ("VmHWM:", "syscw:") on the line it opens, or -1.
long NumberAfter(const std::string& contents, const std::string& key) {
    std::istringstream lines(contents);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

std::string ReadProcFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace

double CpuSecondsUsed(pid_t pid) {
    std::string stat = ReadProcFile(pid, "stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // After the command come field 3 (state) and on; utime and stime are
    // fields 14 and 15, in clock ticks.
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    long long utime = -1;
    long long stime = -1;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) utime = std::stoll(field);
        if (number == 15) stime = std::stoll(field);
    }
    if (utime < 0 || stime < 0) return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long TimesScheduled(pid_t pid) {
    std::istringstream fields(ReadProcFile(pid, "schedstat"));  // "ns-on-cpu ns-waiting timeslices"
    long long onCpu = 0;
    long long waiting = 0;
    long long timeslices = -1;
    fields >> onCpu >> waiting >> timeslices;
    return fields ? static_cast<long>(timeslices) : -1;
}

long PeakResidentKiB(pid_t pid) { return NumberAfter(ReadProcFile(pid, "status"), "VmHWM:"); }  // "VmHWM: 1234 kB"

long PrivateDirtyKiB(pid_t pid) { return NumberAfter(ReadProcFile(pid, "smaps_rollup"), "Private_Dirty:"); }

long WriteCalls(pid_t pid) { return NumberAfter(ReadProcFile(pid, "io"), "syscw:"); }
