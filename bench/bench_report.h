// The benchmark's one table: each figure as median (min-max) for our
// program and, where measured, for the peer menus, with the ratios of the
// medians from the same run and whether the target is met. Also the
// listing curve as tab-separated values for the plot (plot_listing.py).
// The samples come from bench_stats.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/bench_stats.h"

struct ReportSetting {
    std::string date;  // of the run, YYYY-MM-DD
    long cores = 0;
    std::string processor;
    int runs = 0;
    int idleMs = 0;
    bool quick = false;
    std::vector<std::string> peersMissing;  // peer menus not installed
};

// The table in Markdown, with a line above it saying when, where and how.
std::string FormatReport(const BenchFigures& figures, const std::vector<ListingCase>& listings,
                         const ReportSetting& setting);

// Targets missed, one line each (empty when all are met).
std::vector<std::string> MissedTargets(const BenchFigures& figures, const std::vector<ListingCase>& listings,
                                       const ReportSetting& setting);

// Each program's bytes as sent (BenchFigures' menuMoveBytes or
// scrollBytes), escaped (ESC as \e, other control and non-ASCII bytes as
// \xNN), one line each.
std::string FormatSentBytes(const std::map<std::string, std::string>& bytesByProgram);

// One line for each listing case: file, records, listing ms median/min/max,
// peak KiB median/min/max; a header line first.
std::string FormatListingCurve(const BenchFigures& figures, const std::vector<ListingCase>& listings);
