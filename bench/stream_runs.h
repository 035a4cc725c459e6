// The programs that run without a screen, timed as processes from start to
// their end with their output read through a pipe as a consumer reads it:
// the exports (--json, --print) and the import (--pack) of a file of
// deckers written out whole, beside cat reading the same file (the floor)
// and jq -c . over the same JSON (a peer); the first line of an export of
// a long hosts file; and grep -a -c over the searched listing's file, the
// yardstick of the list's search (ornivad_scenarios.h times that). Each run
// files one sample of each figure (figure_keys.h).
#pragma once

#include <string>

#include "bench/bench_data.h"
#include "bench/bench_stats.h"

// The deckers the exports run on, and those the search beside grep runs
// through (1 GB; a count of its own, so its figures do not mix with the
// listing cases'): every record written out, no hole.
constexpr int kExportedDeckers = 1000000;
constexpr int kSearchedRealDeckers = 8000000;

struct StreamBench {
    std::string binary;
    int deckers = kExportedDeckers;  // fewer in quick mode
    int searchedDeckers = kSearchedRealDeckers;
    std::string folder;        // holds zvk/Decker.zvk of `deckers` records
    std::string jsonFile;      // its --json, written by WriteStreamData
    std::string searchFolder;  // zvk/Decker.zvk of `searchedDeckers` records
};

// Writes the deckers file below `data.root` and its JSON (with `binary`);
// false with a message on standard error when that fails.
bool WriteStreamData(StreamBench& bench, const BenchData& data);

// True when jq is installed; the peer's figures are left out otherwise.
bool JqInstalled();

// The searched deckers as a listing case: a file of real records all
// through, where the searched listing's file is mostly a hole of empty
// records.
ListingCase SearchedRealListing(const StreamBench& bench);

bool RunStreamScenarios(const StreamBench& bench, const BenchData& data, BenchFigures& figures);
