// Each program runs with its standard output on a pipe that this process
// drains, so a figure includes the writes a consumer would see; the time
// runs from fork to the end of the output and the exit, the peak memory is
// the child's own from wait4. Every command runs once before its first
// sample as well, so the files are in the page cache (warm) for all.
#include "bench/stream_runs.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/figure_keys.h"
#include "zvk_writer/zvk_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ProcessRun {
    bool ok = false;  // exited with status 0
    double ms = 0;
    double firstByteMs = -1;
    double outBytes = 0;
    long peakKiB = 0;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `argv` in `folder` with standard input from `input` (or /dev/null),
// draining its standard output; standard error goes to ours.
ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& folder, const std::string& input) {
    ProcessRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        std::vector<std::string> copy = argv;
        for (std::string& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    std::vector<char> buffer(1 << 20);
    for (ssize_t n; (n = read(out[0], buffer.data(), buffer.size())) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (run.firstByteMs < 0) run.firstByteMs = MsSince(start);
        run.outBytes += static_cast<double>(n);
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.ms = MsSince(start);
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A warm run first, then the sample; false (with a note) when the command failed.
bool Measure(const std::vector<std::string>& argv, const std::string& folder, const std::string& input,
             ProcessRun& run) {
    RunProcess(argv, folder, input);
    run = RunProcess(argv, folder, input);
    if (!run.ok) std::fprintf(stderr, "bench: %s failed\n", argv[0].c_str());
    return run.ok;
}

void AddThroughput(BenchFigures& figures, const char* msFigure, const char* rateFigure, const char* peakFigure,
                   const ProcessRun& run) {
    AddSample(figures, msFigure, kOrnivad, run.ms);
    if (rateFigure != nullptr) AddSample(figures, rateFigure, kOrnivad, run.outBytes / (run.ms / 1000) / 1e6);
    if (peakFigure != nullptr) AddSample(figures, peakFigure, kOrnivad, static_cast<double>(run.peakKiB));
}

const ListingCase* FindListing(const BenchData& data, bool search, ListedFile file) {
    for (const ListingCase& listing : data.listings) {
        if (search ? listing.search : listing.file == file) return &listing;
    }
    return nullptr;
}

bool RunExports(const StreamBench& bench, BenchFigures& figures) {
    ProcessRun run;
    if (!Measure({"cat", "zvk/Decker.zvk"}, bench.folder, "", run)) return false;
    AddSample(figures, kCatMs, kOrnivad, run.ms);
    if (!Measure({bench.binary, "--json", "deckers"}, bench.folder, "", run)) return false;
    AddThroughput(figures, kJsonMs, kJsonMBps, kJsonPeakKiB, run);
    if (!Measure({bench.binary, "--print", "deckers"}, bench.folder, "", run)) return false;
    AddThroughput(figures, kPrintMs, kPrintMBps, kPrintPeakKiB, run);
    if (JqInstalled()) {
        if (!Measure({"jq", "-c", "."}, bench.folder, bench.jsonFile, run)) return false;
        AddThroughput(figures, kJqMs, kJqMBps, nullptr, run);
    }
    // A binary from before --pack (measured for the figures it had) has none.
    if (std::system(("'" + bench.binary + "' --help | grep -q -- --pack").c_str()) != 0) return true;
    if (!Measure({bench.binary, "--pack", "deckers"}, bench.folder, bench.jsonFile, run)) return false;
    AddThroughput(figures, kPackMs, nullptr, kPackPeakKiB, run);
    return true;
}

}  // namespace

ListingCase SearchedRealListing(const StreamBench& bench) {
    return ListingCase{ListedFile::Deckers, bench.searchedDeckers, bench.searchFolder, true};
}

bool JqInstalled() { return std::system("command -v jq >/dev/null 2>&1") == 0; }

// `count` numbered deckers written whole into `folder`/zvk/Decker.zvk.
bool WriteWholeDeckers(const std::string& folder, int count) {
    std::error_code error;
    std::filesystem::create_directories(folder + "/zvk", error);
    std::ofstream out(folder + "/zvk/Decker.zvk", std::ios::binary);
    for (int number = 1; number <= count && out; ++number) {
        DeckerRecord decker{MakeText(NumberedName(ListedFile::Deckers, number)),
                            static_cast<int8_t>(number % 200 - 100)};
        RecordBytes bytes = EncodeDeckerRecord(decker);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (error || !out) {
        std::fprintf(stderr, "bench: cannot write %s/zvk/Decker.zvk\n", folder.c_str());
        return false;
    }
    return true;
}

bool WriteStreamData(StreamBench& bench, const BenchData& data) {
    bench.folder = data.root + "/exported-deckers";
    bench.jsonFile = data.root + "/exported-deckers.jsonl";
    bench.searchFolder = data.root + "/searched-deckers";
    if (!WriteWholeDeckers(bench.folder, bench.deckers)) return false;
    if (!WriteWholeDeckers(bench.searchFolder, bench.searchedDeckers)) return false;
    std::string command = "'" + bench.binary + "' -C '" + bench.folder + "' --json deckers > '" + bench.jsonFile + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench: %s failed\n", command.c_str());
        return false;
    }
    return true;
}

bool RunStreamScenarios(const StreamBench& bench, const BenchData& data, BenchFigures& figures) {
    if (!RunExports(bench, figures)) return false;
    ProcessRun run;
    if (const ListingCase* hosts = FindListing(data, false, ListedFile::Hosts)) {
        if (!Measure({bench.binary, "--json", "hosts"}, hosts->folder, "", run)) return false;
        AddSample(figures, ListingFigure(kFirstLineMs, ListingLabel(*hosts)), kOrnivad, run.firstByteMs);
        AddSample(figures, ListingFigure(kExportPeakKiB, ListingLabel(*hosts)), kOrnivad,
                  static_cast<double>(run.peakKiB));
    }
    std::vector<ListingCase> searched = {SearchedRealListing(bench)};
    if (const ListingCase* listing = FindListing(data, true, ListedFile::Deckers)) searched.push_back(*listing);
    for (const ListingCase& listing : searched) {
        std::vector<std::string> grep = {"env", "LC_ALL=C", "grep", "-a", "-c", "nirgends", "zvk/Decker.zvk"};
        RunProcess(grep, listing.folder, "");
        run = RunProcess(grep, listing.folder, "");
        // grep -c ends with 1 when it counted no line: that is expected here.
        AddSample(figures, ListingFigure(kGrepSearchMs, ListingLabel(listing)), kOrnivad, run.ms);
    }
    return true;
}
