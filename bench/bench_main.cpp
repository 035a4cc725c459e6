// ornivad-bench: runs the built program and the peer menus in an 80x25 pty
// through libvterm and prints one table of medians (bench_report.h). The
// runs are interleaved, so that a slow moment of the machine falls on every
// program alike. scripts/bench builds the release binary and calls this.
//
// ornivad-bench --binary PATH --make-demo-data PATH [--frame-writer PATH]
//               [--out DIR] [--runs N] [--idle-ms N] [--quick] [--streams-only]
// The frame writer (frame_writer.c) is looked for beside ornivad-bench when
// --frame-writer is not given.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_data.h"
#include "bench/bench_report.h"
#include "bench/figure_keys.h"
#include "bench/frame_writer_runs.h"
#include "bench/ornivad_scenarios.h"
#include "bench/peer_scenarios.h"
#include "bench/stream_runs.h"

namespace {

// Reads the options, prepares the data, runs the scenarios as often as asked and prints the
// report. main picks out the installed peers and writes the data; RunOnce then hands one shared
// BenchFigures to the scenarios of each run, and it is turned into text only after the last run. A
// failing scenario lets the rest of its run go on, but no further run starts. The temporary data
// is removed either way, and after a failure no table is printed. Progress goes to standard error,
// so that standard output holds the report alone.
struct BenchOptions {
    std::string binary;
    std::string makeDemoData;
    std::string frameWriter;
    std::string outFolder;
    bool quick = false;
    bool streamsOnly = false;  // --streams-only: the runs without a screen alone
    int runs = 5;
    int startUpsPerRun = 4;
    int idleMs = 5000;
    std::vector<int> deckerCounts = {19, 1000, 100000, 10000000, 100000000};
    std::vector<int> hostCounts = {100000};
    int searchedDeckers = 10000000;
    int exportedDeckers = kExportedDeckers;
    int searchedRealDeckers = kSearchedRealDeckers;
};

// Quick mode proves that every scenario runs: one run, short idle windows,
// files small enough for a CI machine. Its figures mean nothing.
void UseQuickMode(BenchOptions& options) {
    // Called while the options are being read, so the order on the command line counts: "--quick
    // --runs 3" makes three runs, "--runs 3 --quick" one. The decker counts keep 10000000, the
    // value of searchedDeckers, so that one case is still searched.
    options.quick = true;
    options.runs = 1;
    options.startUpsPerRun = 1;
    options.idleMs = 500;
    options.deckerCounts = {19, 1000, 10000000};
    options.hostCounts = {500};
    options.exportedDeckers = 20000;
    options.searchedRealDeckers = 50000;
}

[[noreturn]] void ExitWithUsage(const char* problem) {
    std::fprintf(stderr,
                 "ornivad-bench: %s\nusage: ornivad-bench --binary PATH --make-demo-data PATH [--frame-writer PATH] "
                 "[--out DIR] [--runs N] [--idle-ms N] [--quick] [--streams-only]\n",
                 problem);
    // Status 2 sets wrong usage apart from a failed run, which ends with 1.
    std::exit(2);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    // Resolved against the current folder without asking whether the file exists; on an error the
    // path stays as it was given.
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

std::string BesideThisProgram(const std::string& name) {
    std::error_code error;
    // The link /proc/self/exe leads to the running executable, so its folder is found even when
    // the program was started through PATH. If the link cannot be read the bare name is returned,
    // which ParseOptions then resolves against the current folder.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? name : (self.parent_path() / name).string();
}

BenchOptions ParseOptions(int argc, char** argv) {
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--quick") {
            UseQuickMode(options);
            continue;
        }
        if (option == "--streams-only") {
            options.streamsOnly = true;
            continue;
        }
        // The flags without a value have gone on to the next argument by now, so whatever arrives
        // here takes one. An unknown option in last place is therefore reported as missing its
        // value.
        if (i + 1 >= argc) ExitWithUsage(("missing value after " + option).c_str());
        std::string value = argv[++i];
        if (option == "--binary") {
            options.binary = value;
        } else if (option == "--make-demo-data") {
            options.makeDemoData = value;
        } else if (option == "--frame-writer") {
            options.frameWriter = value;
        } else if (option == "--out") {
            options.outFolder = value;
        } else if (option == "--runs") {
            // atoi gives 0 for text that is no number, so "--runs x" makes one run rather than
            // none.
            options.runs = std::max(1, std::atoi(value.c_str()));
        } else if (option == "--idle-ms") {
            // The window is never shorter than 100 ms: "--idle-ms 20" gives 100.
            options.idleMs = std::max(100, std::atoi(value.c_str()));
        } else {
            ExitWithUsage(("unknown option " + option).c_str());
        }
    }
    if (options.binary.empty() || options.makeDemoData.empty())
        ExitWithUsage("--binary and --make-demo-data are needed");
    // The programs start in the data folders, so a relative path would miss.
    options.binary = AbsolutePath(options.binary);
    options.makeDemoData = AbsolutePath(options.makeDemoData);
    if (options.frameWriter.empty()) options.frameWriter = BesideThisProgram("frame-writer");
    options.frameWriter = AbsolutePath(options.frameWriter);
    return options;
}

std::string Today() {
    char text[16];
    std::time_t now = std::time(nullptr);
    // For a year of four digits the date takes ten characters, which with the closing null fits
    // the 16 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
    return text;
}

std::string ProcessorName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for a prefix. The first processor's line ends the search; when there is none the
        // name stays empty and the report leaves it out.
        if (line.rfind("model name", 0) != 0) continue;
        size_t colon = line.find(':');
        return colon == std::string::npos ? "" : line.substr(colon + 2);
    }
    return "";
}

struct Progress {
    int run;
    int runs;
};

void Note(const Progress& progress, const std::string& what) {
    std::fprintf(stderr, "bench: run %d/%d: %s\n", progress.run, progress.runs, what.c_str());
}

// The decker list as long as the whiptail menu it stands beside, or null.
const ListingCase* LongListCase(const BenchData& data) {
    // The result points into data.listings, so the vector must not grow while it is in use.
    for (const ListingCase& listing : data.listings) {
        if (listing.file == ListedFile::Deckers && listing.records == kLongListNames) return &listing;
    }
    return nullptr;
}

// The decker list that is searched through as well.
const ListingCase* SearchedCase(const BenchData& data) {
    for (const ListingCase& listing : data.listings) {
        if (listing.search) return &listing;
    }
    // When no case is marked for the search the first one stands in, so the list must not be
    // empty.
    return &data.listings.front();
}

// One run of every scenario; false when any of them failed.
bool RunOnce(const BenchOptions& options, const BenchData& data, const StreamBench& streams,
             const std::vector<PeerMenu>& peers, const Progress& progress, BenchFigures& figures) {
    OrnivadBench ornivad{options.binary, options.idleMs};
    // The path for the first frame lies under the data root, so that it goes when the root is
    // removed.
    FrameWriterBench frameWriter{options.frameWriter, data.root + "/first-frame"};
    bool ok = true;
    // The two listings are run here as well, because the report sets their search times beside
    // grep's.
    if (options.streamsOnly) {
        Note(progress, "exports, import, searches, grep");
        ok = RunOrnivadListing(ornivad, *SearchedCase(data), figures);
        // The scenario stands before "&& ok" so that it runs even after an earlier failure and can
        // give its own message; the other way round it would be skipped.
        ok = RunOrnivadListing(ornivad, SearchedRealListing(streams), figures) && ok;
        return RunStreamScenarios(streams, data, figures) && ok;
    }
    Note(progress, "start-up");
    // With the defaults, five runs of four rounds make 20 start-ups of each program.
    for (int i = 0; i < options.startUpsPerRun; ++i) {
        // The frame writer writes what our program wrote just before.
        std::string firstFrame;
        const bool started = RunOrnivadStartUp(ornivad, data.demoFolder, figures, firstFrame);
        // This chain stops at its first failure: if our program did not start there is no frame to
        // keep, and without the frame the writer has nothing to write. The peers below are still
        // started.
        ok = started && KeepFirstFrame(frameWriter, firstFrame) &&
             RunFrameWriterStartUp(frameWriter, data.demoFolder, figures) && ok;
        for (const PeerMenu& peer : peers) ok = RunPeerStartUp(peer, data.demoFolder, figures) && ok;
    }
    Note(progress, "demo visit");
    ok = RunOrnivadDemoVisit(ornivad, data, figures) && ok;
    for (const PeerMenu& peer : peers) {
        Note(progress, std::string(peer.name) + " menu");
        ok = RunPeerMenu(peer, data.demoFolder, options.idleMs, figures) && ok;
    }
    for (const ListingCase& listing : data.listings) {
        Note(progress, "listing " + ListingLabel(listing));
        ok = RunOrnivadListing(ornivad, listing, figures) && ok;
    }
    Note(progress, "long list beside whiptail's");
    const ListingCase* longList = LongListCase(data);
    // A run without a case of that length, as its counts may have it, skips this scroll and does
    // not fail.
    if (longList != nullptr) ok = RunOrnivadLongListScroll(ornivad, *longList, figures) && ok;
    for (const PeerMenu& peer : peers) {
        if (std::string(peer.name) == kWhiptail)
            ok = RunPeerLongList(peer, data.demoFolder, kLongListNames, figures) && ok;
    }
    Note(progress, "exports, import, searches, grep");
    ok = RunOrnivadListing(ornivad, SearchedRealListing(streams), figures) && ok;
    ok = RunStreamScenarios(streams, data, figures) && ok;
    return ok;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) std::fprintf(stderr, "ornivad-bench: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options = ParseOptions(argc, argv);
    ReportSetting setting{
        Today(), sysconf(_SC_NPROCESSORS_ONLN), ProcessorName(), options.runs, options.idleMs, options.quick, {}};
    std::vector<PeerMenu> peers;
    // A peer that is not installed is no failure: it is left out of the runs and named in the
    // report's first line.
    for (const PeerMenu& peer : kPeerMenus) {
        if (PeerInstalled(peer)) {
            peers.push_back(peer);
        } else {
            setting.peersMissing.push_back(peer.name);
        }
    }

    BenchData data;
    std::fprintf(stderr, "bench: writing the record files\n");
    bool ok =
        WriteBenchData(data, options.makeDemoData, options.deckerCounts, options.hostCounts, options.searchedDeckers);
    StreamBench streams{options.binary, options.exportedDeckers, options.searchedRealDeckers, "", "", ""};
    // Comes after WriteBenchData, whose data it is given, and is skipped if that failed.
    ok = ok && WriteStreamData(streams, data);
    if (!JqInstalled()) setting.peersMissing.push_back("jq");
    BenchFigures figures;
    for (int run = 1; ok && run <= options.runs; ++run) {
        ok = RunOnce(options, data, streams, peers, Progress{run, options.runs}, figures);
    }
    RemoveBenchData(data);
    if (!ok) {
        std::fprintf(stderr, "ornivad-bench: a scenario failed (see above); no table\n");
        return 1;
    }

    std::string table = FormatReport(figures, data.listings, setting);
    std::string missed;
    // Figures with nothing to judge are not in this list, so "Every target is met" speaks only of
    // those that could be judged. A missed target does not change the exit status.
    for (const std::string& line : MissedTargets(figures, data.listings, setting)) missed += "- " + line + "\n";
    std::string report = table + "\n" + (missed.empty() ? "Every target is met.\n" : "Targets missed:\n" + missed);
    report +=
        "\nBytes of one main-menu move (Down), as sent:\n\n```\n" + FormatSentBytes(figures.menuMoveBytes) + "```\n";
    report +=
        "\nBytes of one scroll of a long list's window by a line (Down on the last name shown), as sent:\n\n```\n" +
        FormatSentBytes(figures.scrollBytes) + "```\n";
    std::fputs(report.c_str(), stdout);
    if (!options.outFolder.empty()) {
        // Makes only the last folder of the path. The result is not looked at, since the folder
        // may well be there already; if it could not be made, writing the files below fails and
        // says so.
        mkdir(options.outFolder.c_str(), 0755);
        // The curve is written only if the table was, while the peer commands further down are
        // tried in either case.
        ok = WriteTextFile(options.outFolder + "/table.md", report) &&
             WriteTextFile(options.outFolder + "/listing.tsv", FormatListingCurve(figures, data.listings));
        std::string commands;
        for (const PeerMenu& peer : peers) commands += PeerCommandLine(peer) + "\n";
        // A second loop, so that the long-list command follows the menu commands of all the peers.
        for (const PeerMenu& peer : peers) {
            if (std::string(peer.name) == kWhiptail) commands += PeerLongListCommandLine(peer, kLongListNames) + "\n";
        }
        ok = WriteTextFile(options.outFolder + "/peer-commands.txt", commands) && ok;
    }
    return ok ? 0 : 1;
}
