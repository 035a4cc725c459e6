// The start-up yardstick in the pty: frame-writer (frame_writer.c) putting
// the bytes our program wrote up to its complete main menu on the terminal
// in one write(), timed from just before the pty is opened to the same
// complete menu as our program's start-up (ornivad_scenarios.h).
#pragma once

#include <string>

#include "bench/bench_stats.h"

struct FrameWriterBench {
    std::string binary;
    std::string frameFile;  // the bytes it writes, kept by KeepFirstFrame
};

// Keeps `frame` in the bench's frame file for the runs that follow. False
// (with a message) when it cannot be written.
bool KeepFirstFrame(const FrameWriterBench& bench, const std::string& frame);

// One start of the frame writer in `folder` until the main menu stands on
// the emulated screen, highlight on "View Hosts": its start-up time.
bool RunFrameWriterStartUp(const FrameWriterBench& bench, const std::string& folder, BenchFigures& figures);
