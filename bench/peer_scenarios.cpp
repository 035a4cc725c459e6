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

#include "bench/bench_data.h"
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

// The arguments as a shell would take them: those with blanks, or empty,
// in double quotes.
std::string CommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& argument : argv) {
        bool quote = argument.empty() || argument.find(' ') != std::string::npos;
        line += (line.empty() ? "" : " ") + (quote ? "\"" + argument + "\"" : argument);
    }
    return line;
}

// The long menu asks for 18 entries shown, as many as our list shows;
// whiptail shows as many of them as fit the 80x25 screen with its box.
constexpr const char* kLongListHeight = "18";

std::vector<std::string> PeerLongListArguments(const PeerMenu& peer, int names) {
    std::vector<std::string> argv = {peer.name, peer.noTags, "--menu", " ", "0", "0", kLongListHeight};
    for (int number = 1; number <= names; ++number) {
        argv.push_back(std::to_string(number));
        argv.push_back(NumberedName(ListedFile::Deckers, number));
    }
    return argv;
}

// Where entry `number` stands, or row 0. The entries are padded with
// blanks, so the name and a blank never match a longer number's name.
ScreenSpot EntrySpot(const PtySession& session, int number) {
    return FindText(session, NumberedName(ListedFile::Deckers, number) + " ");
}

// The highlight on entry `number`: it looks other than the entries
// `plain` and `otherPlain`, which look alike; all three on the screen.
bool EntryHighlighted(const PtySession& session, int number, int plain, int otherPlain) {
    const ScreenSpot spots[3] = {EntrySpot(session, number), EntrySpot(session, plain), EntrySpot(session, otherPlain)};
    CellLook looks[3];
    for (int i = 0; i < 3; ++i) {
        if (spots[i].row == 0) return false;
        looks[i] = LookOfCell(session, spots[i].column, spots[i].row);
    }
    return SameLook(looks[1], looks[2]) && !SameLook(looks[0], looks[1]);
}

// The highest entry number on the screen, counting up from the first.
int LastEntryShown(const PtySession& session, int names) {
    int last = 0;
    while (last < names && EntrySpot(session, last + 1).row != 0) ++last;
    return last;
}

// Sends Down and waits until `shown` holds and the output rests; the bytes
// it sent, or -1.
long BytesOfDown(PtySession& session, const std::function<bool()>& shown) {
    const size_t before = session.rawOutput.size();
    SendKey(session, Key::Down);
    if (WaitTimed(session, shown, BenchNowMs()) < 0) return -1;
    WaitForQuiet(session, kRestMs);
    return static_cast<long>(session.rawOutput.size() - before);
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

std::string PeerCommandLine(const PeerMenu& peer) { return CommandLine(PeerArguments(peer)); }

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

std::string PeerLongListCommandLine(const PeerMenu& peer, int names) {
    std::vector<std::string> argv = PeerLongListArguments(peer, names);
    // The options, the first two entries, "...", the last entry.
    std::vector<std::string> shown(argv.begin(), argv.begin() + 11);
    shown.push_back("...");
    shown.insert(shown.end(), argv.end() - 2, argv.end());
    return CommandLine(shown);
}

bool RunPeerLongList(const PeerMenu& peer, const std::string& folder, int names, BenchFigures& figures) {
    PtySession session;
    if (!StartSession(session, MeasuredProgram(PeerLongListArguments(peer, names), folder)))
        return Failed(peer, session, "the pty");
    auto menuShown = [&] { return EntryHighlighted(session, 1, 2, 3) && FindText(session, "Cancel").row != 0; };
    if (WaitTimed(session, menuShown, BenchNowMs()) < 0) return Failed(peer, session, "the long menu");
    WaitForQuiet(session, kRestMs);
    const int lastShown = LastEntryShown(session, names);
    if (lastShown < 4 || lastShown >= names) return Failed(peer, session, "a long menu that scrolls");

    long moveBytes = BytesOfDown(session, [&] { return EntryHighlighted(session, 2, 1, 3); });
    if (moveBytes < 0) return Failed(peer, session, "the moved highlight");
    AddSample(figures, kLongListMoveBytes, peer.name, static_cast<double>(moveBytes));

    for (int number = 3; number <= lastShown; ++number) SendKey(session, Key::Down);
    if (WaitTimed(
            session, [&] { return EntryHighlighted(session, lastShown, lastShown - 1, lastShown - 2); }, BenchNowMs()) <
        0)
        return Failed(peer, session, "the highlight on the last entry shown");
    WaitForQuiet(session, kRestMs);

    // One more Down: the list moves by one entry, the first goes and the
    // second stays.
    const size_t before = session.rawOutput.size();
    long scrollBytes = BytesOfDown(session, [&] {
        return EntryHighlighted(session, lastShown + 1, lastShown, lastShown - 1) && EntrySpot(session, 1).row == 0 &&
               EntrySpot(session, 2).row != 0;
    });
    if (scrollBytes < 0) return Failed(peer, session, "the list scrolled by one entry");
    AddSample(figures, kLongListScrollBytes, peer.name, static_cast<double>(scrollBytes));
    figures.scrollBytes[peer.name] = session.rawOutput.substr(before);
    return true;
}
