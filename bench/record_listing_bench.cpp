// Measures how long the record picker takes to list a long file and how a
// pass of its long list costs, on files written into a temporary folder.
// It links the scripted terminal, so the list's 100 ms pauses cost no real
// time: what is timed is reading, decoding and drawing. Usage:
// record_listing_bench [deckers=100000] [hosts=20000]
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "records/record_picker.h"
#include "records/run_state.h"
#include "screen/long_list.h"
#include "zvk_writer/zvk_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `count` records made by `encode` for numbers 1..count, written as zvk/<file>.
// Written a record at a time, so that the peak memory below is the picker's.
template <typename Encode>
void WriteLongFile(const std::string& file, int count, Encode encode) {
    std::ofstream out("zvk/" + file, std::ios::binary);
    for (int i = 1; i <= count; ++i) {
        RecordBytes record = encode(i);
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
}

// Picks from the file with `ups` presses of Up before Enter; the time taken.
double TimePick(const char* tail, const RecordLayout& layout, uint8_t* buffer, int ups) {
    ResetScriptedTerminal();
    for (int i = 0; i < ups; ++i) ScriptBytes(250, "\x1b[A");
    ScriptBytes(250, "\r");
    Clock::time_point start = Clock::now();
    PickRecord(MakeText(tail), layout, MakeText("Frage"), buffer);
    return MsSince(start);
}

void Report(const char* what, int records, const char* tail, const RecordLayout& layout, uint8_t* buffer) {
    double listing = TimePick(tail, layout, buffer, 0);
    std::printf("%-8s %7d records: listed and chosen in %8.1f ms\n", what, records, listing);
}

// Passes of the long list alone over `count` names: each Up is two key
// codes, so two passes.
void ReportPasses(int count) {
    NameList names;
    for (int i = 1; i <= count; ++i) AddName(names, MakeText("Decker " + std::to_string(i)));
    constexpr int Ups = 5000;
    ResetScriptedTerminal();
    for (int i = 0; i < Ups; ++i) ScriptBytes(250, "\x1b[A");
    ScriptBytes(250, "\r");
    Clock::time_point start = Clock::now();
    ChooseFromLongList(MakeText("Frage"), names);
    std::printf("long list of %d names: %.2f us a pass; names kept in %zu bytes\n", count,
                MsSince(start) * 1000 / (2 * Ups + 1), names.bytes.size() + names.starts.size() * sizeof(uint32_t));
}

}  // namespace

int main(int argc, char** argv) {
    int deckers = argc > 1 ? std::atoi(argv[1]) : 100000;
    int hosts = argc > 2 ? std::atoi(argv[2]) : 20000;
    char pattern[] = "/tmp/ornivad-bench-XXXXXX";
    std::filesystem::path folder = mkdtemp(pattern);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::filesystem::create_directories("zvk");
    WriteLongFile("Decker.zvk", deckers, [](int i) {
        return EncodeDeckerRecord(DeckerRecord{MakeText("Decker " + std::to_string(i)), static_cast<int8_t>(i % 100)});
    });
    WriteLongFile("Hosts.zvk", hosts, [](int i) {
        HostRecord host;
        host.name = MakeText("Host " + std::to_string(i));
        return EncodeHostRecord(host);
    });
    Report("deckers", deckers, "\\zvk\\Decker.zvk", DeckerLayout.record, DeckerRecordBuffer);
    Report("hosts", hosts, "\\zvk\\Hosts.zvk", HostLayout.record, HostRecordBuffer);
    ReportPasses(deckers);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld KiB\n", usage.ru_maxrss);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    return 0;
}
