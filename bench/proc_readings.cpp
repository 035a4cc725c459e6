// Readings of /proc/PID/stat and /proc/PID/status. Both files are read
// whole and parsed by their documented layouts (proc(5)); the command name
// in stat may hold blanks and parentheses, so fields are counted from the
// last ')'.
#include "bench/proc_readings.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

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

long PeakResidentKiB(pid_t pid) {
    std::istringstream status(ReadProcFile(pid, "status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));  // "VmHWM:    1234 kB"
    }
    return -1;
}
