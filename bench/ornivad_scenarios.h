// Our program's runs in the pty: start-up, a visit to every viewer on the
// demo data (moves, idle CPU, a held button, memory, full clears), and one
// listing of a long file. Each run files one sample of each of its figures
// (figure_keys.h). The same figures for the peer menus are peer_scenarios.h.
#pragma once

#include <string>

#include "bench/bench_data.h"
#include "bench/bench_stats.h"

struct OrnivadBench {
    std::string binary;
    int idleMs = 5000;  // how long each idle-CPU figure waits
};

// Starts the program in `folder` until its main menu is completely on the
// screen: start-up time and the peak memory of the menu alone. Every byte it
// wrote up to the menu at rest goes to `firstFrame`.
bool RunOrnivadStartUp(const OrnivadBench& bench, const std::string& folder, BenchFigures& figures,
                       std::string& firstFrame);

// The main menu's moves, full frame and idle CPU, the button held below
// the menu, a decker sheet's idle CPU, a visit to every viewer, and then the
// full clears sent since the first frame and the peak memory of it all.
// The program ends through "Exeunt" and must end with status 0.
bool RunOrnivadDemoVisit(const OrnivadBench& bench, const BenchData& data, BenchFigures& figures);

// From choosing the viewer to the list on screen, one highlight move in the
// list, the chosen record's sheet, and the peak memory.
bool RunOrnivadListing(const OrnivadBench& bench, const ListingCase& listing, BenchFigures& figures);

// The list of `listing` (a long one) as it stands beside whiptail's: the
// bytes of one highlight move, and of one scroll of the window by one line
// (Down with the highlight on the last name shown).
bool RunOrnivadLongListScroll(const OrnivadBench& bench, const ListingCase& listing, BenchFigures& figures);
