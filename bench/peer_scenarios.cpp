// The peer menus in the pty. Their highlight is found by its look, not its
// colour: an entry is highlighted when its text's first cell looks other
// than a plain entry's, and a move has arrived when "View Decks" took the
// look that "View Hosts" had. The menu is complete when every entry and
// the Cancel button stand on the screen with the highlight on "View Hosts".
#include "bench/peer_scenarios.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

#include "bench/bench_pty.h"
#include "bench/figure_keys.h"
#include "bench/proc_readings.h"
#include "harness/ornivad_screen.h"

const PeerMenu kPeerMenus[2] = {
    {kDialog, "--no-tags"},
    {kWhiptail, "--notags"},
};

namespace {

constexpr int kRestMs = 300;

// The six lines of our main menu (kMainMenuRows) as tagged entries; tags are
// hidden, so the entries show just the lines.
const char* const kShownTexts[] = {"Ornivad", "View Hosts", "View Decks", "View Decker", "Exeunt", "Cancel"};

std::vector<std::string> PeerArguments(const PeerMenu& peer) {
    // dialog refuses an empty prompt, so the prompt is one blank; the sizes
    // are left to each program (0 0 0).
    std::vector<std::string> argv = {peer.name, peer.noTags, "--default-item", "3", "--menu", " ", "0", "0", "0"};
    for (int i = 0; i < 6; ++i) {
        argv.push_back(std::to_string(i + 1));
        argv.push_back(kMainMenuRows[i]);
    }
    return argv;
}

bool EveryTextShown(const PtySession& session) {
    for (const char* text : kShownTexts) {
        if (FindText(session, text).row == 0) return false;
    }
    return true;
}

CellLook LookOfText(const PtySession& session, const char* text) {
    ScreenSpot spot = FindText(session, text);
    return LookOfCell(session, spot.column, spot.row);
}

// `highlighted` looks other than the plain entry "Exeunt" and `plain` does not.
bool HighlightOn(const PtySession& session, const char* highlighted, const char* plain) {
    if (!EveryTextShown(session)) return false;
    CellLook exeunt = LookOfText(session, "Exeunt");
    return !SameLook(LookOfText(session, highlighted), exeunt) && SameLook(LookOfText(session, plain), exeunt);
}

bool Failed(const PeerMenu& peer, const PtySession& session, const char* step) {
    std::fprintf(stderr, "bench: %s: %s did not come; %s", peer.name, step, DescribeBenchScreen(session).c_str());
    return false;
}

bool StartAtMenu(PtySession& session, const PeerMenu& peer, const std::string& folder, double* startUpMs) {
    double start = BenchNowMs();
    if (!StartSession(session, MeasuredProgram(PeerArguments(peer), folder))) return Failed(peer, session, "the pty");
    double ms = WaitTimed(
        session, [&] { return HighlightOn(session, "View Hosts", "View Decks"); }, start);
    if (ms < 0) return Failed(peer, session, "the menu");
    if (startUpMs != nullptr) *startUpMs = ms;
    WaitForQuiet(session, kRestMs);
    return true;
}

bool MeasureMove(PtySession& session, const PeerMenu& peer, Key key, const char* to, const char* from,
                 BenchFigures& figures) {
    size_t before = session.rawOutput.size();
    long writesBefore = WriteCalls(session.child);
    double start = BenchNowMs();
    SendKey(session, key);
    double ms = WaitTimed(
        session, [&] { return HighlightOn(session, to, from); }, start);
    if (ms < 0) return Failed(peer, session, "the moved highlight");
    WaitForQuiet(session, kRestMs);
    AddSample(figures, kMenuMoveBytes, peer.name, static_cast<double>(session.rawOutput.size() - before));
    AddSample(figures, kMenuMoveMs, peer.name, ms);
    AddSample(figures, kMenuMoveWrites, peer.name, static_cast<double>(WriteCalls(session.child) - writesBefore));
    if (key == Key::Down) figures.menuMoveBytes[peer.name] = session.rawOutput.substr(before);
    return true;
}

}  // namespace

bool PeerInstalled(const PeerMenu& peer) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (access((folder + "/" + peer.name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string PeerCommandLine(const PeerMenu& peer) {
    std::string line;
    for (const std::string& argument : PeerArguments(peer)) {
        bool quote = argument.empty() || argument.find(' ') != std::string::npos;
        line += (line.empty() ? "" : " ") + (quote ? "\"" + argument + "\"" : argument);
    }
    return line;
}

bool RunPeerStartUp(const PeerMenu& peer, const std::string& folder, BenchFigures& figures) {
    PtySession session;
    double ms = 0;
    if (!StartAtMenu(session, peer, folder, &ms)) return false;
    AddSample(figures, kStartUpMs, peer.name, ms);
    AddSample(figures, kMenuPeakKiB, peer.name, static_cast<double>(PeakResidentKiB(session.child)));
    AddSample(figures, kMenuPrivateKiB, peer.name, static_cast<double>(PrivateDirtyKiB(session.child)));
    return true;
}

bool RunPeerMenu(const PeerMenu& peer, const std::string& folder, int idleMs, BenchFigures& figures) {
    PtySession session;
    if (!StartAtMenu(session, peer, folder, nullptr)) return false;
    const size_t firstFrameEnd = session.rawOutput.size();
    AddSample(figures, kFullFrameBytes, peer.name, static_cast<double>(FullFrameBytes(session)));
    if (!MeasureMove(session, peer, Key::Down, "View Decks", "View Hosts", figures)) return false;
    if (!MeasureMove(session, peer, Key::Up, "View Hosts", "View Decks", figures)) return false;
    AddSample(figures, kFullClears, peer.name, CountFullClears(session.rawOutput.substr(firstFrameEnd)));
    double before = CpuSecondsUsed(session.child);
    long wakeUpsBefore = TimesScheduled(session.child);
    ReadOutputFor(session, idleMs);
    AddSample(figures, kIdleMenuCpu, peer.name, CpuSecondsUsed(session.child) - before);
    AddSample(figures, kIdleMenuWakeUps, peer.name, static_cast<double>(TimesScheduled(session.child) - wakeUpsBefore));
    return true;
}
