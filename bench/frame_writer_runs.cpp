// Times the frame writer as our program's start-up is timed, so that the
// table can give that start-up as a multiple of the least a program can do
// to show the same screen: start, write the frame once, wait.
#include "bench/frame_writer_runs.h"

#include <cstdio>
#include <fstream>

#include "bench/bench_pty.h"
#include "bench/figure_keys.h"
#include "harness/ornivad_screen.h"

bool KeepFirstFrame(const FrameWriterBench& bench, const std::string& frame) {
    std::ofstream out(bench.frameFile, std::ios::binary | std::ios::trunc);
    out << frame;
    if (!out) std::fprintf(stderr, "bench: cannot write %s\n", bench.frameFile.c_str());
    return static_cast<bool>(out);
}

bool RunFrameWriterStartUp(const FrameWriterBench& bench, const std::string& folder, BenchFigures& figures) {
    PtySession session;
    const double start = BenchNowMs();
    if (!StartSession(session, MeasuredProgram({bench.binary, bench.frameFile}, folder))) {
        std::fprintf(stderr, "bench: frame-writer: the pty did not come\n");
        return false;
    }
    const double ms = WaitTimed(
        session, [&] { return MainMenuShown(session, 3); }, start);
    if (ms < 0) {
        std::fprintf(stderr, "bench: frame-writer: the main menu did not come; %s",
                     DescribeBenchScreen(session).c_str());
        return false;
    }
    AddSample(figures, kFrameWriterStartUpMs, kOrnivad, ms);
    return true;  // the session's end kills it
}
