// The standard terminal menus measured beside our program: `dialog --menu`
// and `whiptail --menu` with the main menu's six lines as six entries, the
// highlight starting on "View Hosts" as ours does. They file the same
// figures as ornivad_scenarios.h under their own names.
#pragma once

#include <string>

#include "bench/bench_stats.h"

struct PeerMenu {
    const char* name;  // kDialog or kWhiptail, also the command
    const char* noTags;
};

extern const PeerMenu kPeerMenus[2];

// True when the peer's command is found on PATH.
bool PeerInstalled(const PeerMenu& peer);

// The command line that shows the six entries.
std::string PeerCommandLine(const PeerMenu& peer);

// Start-up to the complete menu, and the peak memory of the menu shown.
bool RunPeerStartUp(const PeerMenu& peer, const std::string& folder, BenchFigures& figures);

// One highlight move down and back (bytes each), the full clears after the
// first frame, and the CPU used in `idleMs` of waiting in the menu.
bool RunPeerMenu(const PeerMenu& peer, const std::string& folder, int idleMs, BenchFigures& figures);

// A menu of `names` entries named as a listing case's records
// (NumberedName), with as many shown as fit the 80x25 screen: the bytes of
// one highlight move from the first entry, and of one scroll of the list by
// a line (Down with the highlight on the last entry shown).
bool RunPeerLongList(const PeerMenu& peer, const std::string& folder, int names, BenchFigures& figures);

// The command line of that menu, its entries elided.
std::string PeerLongListCommandLine(const PeerMenu& peer, int names);
