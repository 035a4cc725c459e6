// Our program driven as a user would drive it, through the pty and libvterm,
// with every step waited for on the screen: the highlight is the one row
// drawn in red, a list is its question on row 1, a sheet its first label.
// A step that does not come within its time ends the run with the screen
// on standard error, so a broken figure is never filed.
#include "bench/ornivad_scenarios.h"

#include <signal.h>

#include <cstdio>
#include <functional>

#include "bench/bench_pty.h"
#include "bench/figure_keys.h"
#include "bench/proc_readings.h"
#include "harness/ornivad_screen.h"

namespace {

constexpr int kRestMs = 300;              // longer than a pass's 100 ms pause
constexpr int kListingTimeoutMs = 60000;  // generous for a slow machine
constexpr int kSearchTimeoutMs = 120000;  // a search through 10^7 deckers reads 1.3 GB
constexpr int kListFirstRow = 3;          // a long list's first name shown
constexpr int kListShownNames = 18;       // on rows 3 to 20
constexpr int kListPositionRow = 21;      // "N/COUNT"

struct Viewer {
    ListedFile file;
    const char* question;
    const char* sheetStart;  // the first label of its sheet
};

const Viewer kViewers[] = {
    {ListedFile::Hosts, "Welcher Host soll geladen werden?", "Hostname: "},
    {ListedFile::Deckers, "Welcher Decker soll geladen werden?", "Name: "},
};

const Viewer& ViewerOf(ListedFile file) { return file == ListedFile::Hosts ? kViewers[0] : kViewers[1]; }

// The list of `listing`, its window at the start, with the highlight on
// name `name` (1-based): its question, the highlight on the name's row, and
// for a long list the position on row 21.
bool ListShown(const PtySession& session, const ListingCase& listing, int name) {
    if (RowText(session, 1) != ViewerOf(listing.file).question) return false;
    if (HighlightedRow(session) != kListFirstRow + name - 1) return false;
    return listing.records <= kListShownNames ||
           RowText(session, kListPositionRow) == std::to_string(name) + "/" + std::to_string(listing.records);
}

bool SheetShown(const PtySession& session, const Viewer& viewer) {
    return RowText(session, 1).rfind(viewer.sheetStart, 0) == 0;
}

// Reports a step that did not come, with the screen as it stands.
bool Failed(const PtySession& session, const char* step) {
    std::fprintf(stderr, "bench: ornivad: %s did not come; %s", step, DescribeBenchScreen(session).c_str());
    return false;
}

// Sends `bytes` and waits until `shown` holds and the output rests; the
// milliseconds from sending to the screen, or -1.
double SendAndWait(PtySession& session, const std::string& bytes, const std::function<bool()>& shown,
                   int timeoutMs = kWaitMs) {
    double start = BenchNowMs();
    SendBytes(session, bytes);
    double ms = WaitTimed(session, shown, start, timeoutMs);
    if (ms >= 0) WaitForQuiet(session, kRestMs);
    return ms;
}

double KeyAndWait(PtySession& session, Key key, const std::function<bool()>& shown, int timeoutMs = kWaitMs) {
    double start = BenchNowMs();
    SendKey(session, key);
    double ms = WaitTimed(session, shown, start, timeoutMs);
    if (ms >= 0) WaitForQuiet(session, kRestMs);
    return ms;
}

// One highlight move: its time to the screen and every byte it sent.
bool MeasureMove(PtySession& session, Key key, const std::function<bool()>& shown, BenchFigures& figures,
                 const std::string& bytesFigure, const std::string& msFigure) {
    size_t before = session.rawOutput.size();
    long writesBefore = WriteCalls(session.child);
    double ms = KeyAndWait(session, key, shown);
    if (ms < 0) return Failed(session, "the moved highlight");
    AddSample(figures, bytesFigure, kOrnivad, static_cast<double>(session.rawOutput.size() - before));
    if (bytesFigure == kMenuMoveBytes)
        AddSample(figures, kMenuMoveWrites, kOrnivad, static_cast<double>(WriteCalls(session.child) - writesBefore));
    if (!msFigure.empty()) AddSample(figures, msFigure, kOrnivad, ms);
    if (bytesFigure == kMenuMoveBytes && key == Key::Down)
        figures.menuMoveBytes[kOrnivad] = session.rawOutput.substr(before);
    return true;
}

// CPU seconds used, and wake-ups, while the program waits for `durationMs`.
void MeasureIdle(PtySession& session, int durationMs, BenchFigures& figures, const char* cpuFigure,
                 const char* wakeUpFigure) {
    double before = CpuSecondsUsed(session.child);
    long wakeUpsBefore = TimesScheduled(session.child);
    ReadOutputFor(session, durationMs);
    AddSample(figures, cpuFigure, kOrnivad, CpuSecondsUsed(session.child) - before);
    AddSample(figures, wakeUpFigure, kOrnivad, static_cast<double>(TimesScheduled(session.child) - wakeUpsBefore));
}

bool StartAtMainMenu(PtySession& session, const OrnivadBench& bench, const std::string& folder, double* startUpMs) {
    double start = BenchNowMs();
    if (!StartSession(session, MeasuredProgram({bench.binary}, folder))) return Failed(session, "the pty");
    double ms = WaitTimed(
        session, [&] { return MainMenuShown(session, 3); }, start);
    if (ms < 0) return Failed(session, "the main menu");
    if (startUpMs != nullptr) *startUpMs = ms;
    WaitForQuiet(session, kRestMs);
    return true;
}

// From the main menu (highlight on "View Hosts") through a viewer's list
// and its first record's sheet back to the main menu.
bool VisitViewer(PtySession& session, int moves, const char* question, const char* sheetStart) {
    for (int i = 1; i <= moves; ++i) {
        if (KeyAndWait(session, Key::Down, [&] { return MainMenuShown(session, 3 + i); }) < 0)
            return Failed(session, "menu move");
    }
    if (KeyAndWait(session, Key::Enter, [&] { return RowText(session, 1) == question; }) < 0)
        return Failed(session, question);
    if (KeyAndWait(session, Key::Enter, [&] { return RowText(session, 1).rfind(sheetStart, 0) == 0; }) < 0)
        return Failed(session, sheetStart);
    if (SendAndWait(session, " ", [&] { return MainMenuShown(session, 3); }) < 0) return Failed(session, "menu again");
    return true;
}

// The left button pressed below the menu's last line and held: the
// highlight goes to "Exeunt" and the auto-repeat keeps coming while it is
// held, but nothing is chosen. Released afterwards.
bool MeasureHeldButton(PtySession& session, const OrnivadBench& bench, BenchFigures& figures) {
    constexpr int Column = 10;
    constexpr int Row = 12;
    SendLeftPress(session, Column, Row);
    if (WaitTimed(
            session, [&] { return HighlightedRow(session) == 6; }, BenchNowMs()) < 0)
        return Failed(session, "the highlight under the held button");
    ReadOutputFor(session, kRestMs);
    MeasureIdle(session, bench.idleMs, figures, kHeldButtonCpu, kHeldButtonWakeUps);
    SendLeftRelease(session, Column, Row);
    ReadOutputFor(session, kRestMs);
    return true;
}

bool EndThroughExeunt(PtySession& session) {
    for (int row = 4; row <= 6; ++row) {
        if (KeyAndWait(session, Key::Down, [&] { return MainMenuShown(session, row); }) < 0)
            return Failed(session, "menu move");
    }
    SendKey(session, Key::Enter);
    ExitResult exit = WaitForExit(session);
    if (!exit.ended || !exit.exited || exit.status != 0) return Failed(session, "the end with status 0");
    return true;
}

// From the main menu, highlight on "View Hosts", to the listing's list: the
// milliseconds from the Enter that chooses the viewer, or -1.
double OpenListing(PtySession& session, const ListingCase& listing) {
    const int menuRow = listing.file == ListedFile::Hosts ? 3 : 5;
    for (int row = 4; row <= menuRow; ++row) {
        if (KeyAndWait(session, Key::Down, [&] { return MainMenuShown(session, row); }) < 0) {
            Failed(session, "menu move");
            return -1;
        }
    }
    double ms = KeyAndWait(
        session, Key::Enter, [&] { return ListShown(session, listing, 1); }, kListingTimeoutMs);
    if (ms < 0) Failed(session, "the list");
    return ms;
}

// A search for a name that no record holds, so it runs through every name:
// from the Enter that starts it to "not found" on the prompt's row, which
// the next key (a letter that does nothing in a list) clears.
bool MeasureSearch(PtySession& session, const ListingCase& listing, BenchFigures& figures) {
    if (SendAndWait(session, "/nirgends", [&] { return RowText(session, 22) == "/nirgends"; }) < 0)
        return Failed(session, "the find prompt");
    const std::string notFound = "/nirgends  not found";
    double ms = KeyAndWait(
        session, Key::Enter, [&] { return RowText(session, 22) == notFound; }, kSearchTimeoutMs);
    if (ms < 0) return Failed(session, "the end of the search");
    AddSample(figures, ListingFigure(kSearchMs, ListingLabel(listing)), kOrnivad, ms);
    if (SendAndWait(session, "x", [&] { return RowText(session, 22).empty(); }) < 0)
        return Failed(session, "the note cleared");
    return true;
}

}  // namespace

bool RunOrnivadStartUp(const OrnivadBench& bench, const std::string& folder, BenchFigures& figures,
                       std::string& firstFrame) {
    PtySession session;
    double ms = 0;
    if (!StartAtMainMenu(session, bench, folder, &ms)) return false;
    firstFrame = session.rawOutput;
    AddSample(figures, kStartUpMs, kOrnivad, ms);
    AddSample(figures, kMenuPeakKiB, kOrnivad, static_cast<double>(PeakResidentKiB(session.child)));
    AddSample(figures, kMenuPrivateKiB, kOrnivad, static_cast<double>(PrivateDirtyKiB(session.child)));
    return true;
}

bool RunOrnivadDemoVisit(const OrnivadBench& bench, const BenchData& data, BenchFigures& figures) {
    PtySession session;
    if (!StartAtMainMenu(session, bench, data.demoFolder, nullptr)) return false;
    const size_t firstFrameEnd = session.rawOutput.size();
    AddSample(figures, kFullFrameBytes, kOrnivad, static_cast<double>(FullFrameBytes(session)));

    if (!MeasureMove(
            session, Key::Down, [&] { return MainMenuShown(session, 4); }, figures, kMenuMoveBytes, kMenuMoveMs))
        return false;
    if (!MeasureMove(
            session, Key::Up, [&] { return MainMenuShown(session, 3); }, figures, kMenuMoveBytes, kMenuMoveMs))
        return false;
    MeasureIdle(session, bench.idleMs, figures, kIdleMenuCpu, kIdleMenuWakeUps);
    if (!MeasureHeldButton(session, bench, figures)) return false;

    // The button left the highlight on "Exeunt"; Up goes to "View Decker".
    if (KeyAndWait(session, Key::Up, [&] { return MainMenuShown(session, 5); }) < 0)
        return Failed(session, "menu move");
    const Viewer& deckers = ViewerOf(ListedFile::Deckers);
    if (KeyAndWait(session, Key::Enter, [&] { return RowText(session, 1) == deckers.question; }) < 0)
        return Failed(session, "the decker list");
    if (KeyAndWait(session, Key::Enter, [&] { return SheetShown(session, deckers); }) < 0)
        return Failed(session, "the decker sheet");
    MeasureIdle(session, bench.idleMs, figures, kIdleSheetCpu, kIdleSheetWakeUps);
    if (SendAndWait(session, " ", [&] { return MainMenuShown(session, 3); }) < 0) return Failed(session, "menu again");

    if (!VisitViewer(session, 0, "Welcher Host soll geladen werden?", "Hostname: ")) return false;
    if (!VisitViewer(session, 1, "Welches Deck soll geladen werden?", "Typ: ")) return false;

    AddSample(figures, kDemoPeakKiB, kOrnivad, static_cast<double>(PeakResidentKiB(session.child)));
    AddSample(figures, kFullClears, kOrnivad, CountFullClears(session.rawOutput.substr(firstFrameEnd)));
    return EndThroughExeunt(session);
}

bool RunOrnivadListing(const OrnivadBench& bench, const ListingCase& listing, BenchFigures& figures) {
    PtySession session;
    if (!StartAtMainMenu(session, bench, listing.folder, nullptr)) return false;
    const Viewer& viewer = ViewerOf(listing.file);
    const std::string label = ListingLabel(listing);
    double ms = OpenListing(session, listing);
    if (ms < 0) return false;
    AddSample(figures, ListingFigure(kListingMs, label), kOrnivad, ms);

    if (!MeasureMove(
            session, Key::Down, [&] { return ListShown(session, listing, 2); }, figures,
            ListingFigure(kListMoveBytes, label), ListingFigure(kListMoveMs, label)))
        return false;
    if (KeyAndWait(session, Key::Enter, [&] { return SheetShown(session, viewer); }) < 0)
        return Failed(session, "the sheet");
    if (SendAndWait(session, " ", [&] { return MainMenuShown(session, 3); }) < 0) return Failed(session, "menu again");
    AddSample(figures, ListingFigure(kListingPeakKiB, label), kOrnivad,
              static_cast<double>(PeakResidentKiB(session.child)));
    // The search comes after the listing's peak is taken, in a second visit
    // to the list, so that its pages do not count as the listing's memory.
    if (listing.search) {
        if (OpenListing(session, listing) < 0) return false;
        if (!MeasureSearch(session, listing, figures)) return false;
        AddSample(figures, ListingFigure(kSearchPeakKiB, label), kOrnivad,
                  static_cast<double>(PeakResidentKiB(session.child)));
    }
    SendSignal(session, SIGTERM);
    WaitForExit(session);
    return true;
}

bool RunOrnivadLongListScroll(const OrnivadBench& bench, const ListingCase& listing, BenchFigures& figures) {
    PtySession session;
    if (!StartAtMainMenu(session, bench, listing.folder, nullptr)) return false;
    if (OpenListing(session, listing) < 0) return false;
    if (!MeasureMove(
            session, Key::Down, [&] { return ListShown(session, listing, 2); }, figures, kLongListMoveBytes, ""))
        return false;
    // To the last name of the window a key at a time: the keyboard buffer
    // holds fewer keys than that.
    const int lastShown = kListShownNames;
    for (int name = 3; name <= lastShown; ++name) {
        SendKey(session, Key::Down);
        if (WaitTimed(
                session, [&] { return ListShown(session, listing, name); }, BenchNowMs()) < 0)
            return Failed(session, "the highlight on the last name shown");
    }
    WaitForQuiet(session, kRestMs);
    // One more Down: the window moves by one name, the highlight stays on
    // the last row.
    const size_t before = session.rawOutput.size();
    const int next = lastShown + 1;
    auto scrolled = [&] {
        return RowText(session, kListFirstRow) == NumberedName(listing.file, 2) &&
               HighlightedRow(session) == kListFirstRow + lastShown - 1 &&
               RowText(session, kListPositionRow) == std::to_string(next) + "/" + std::to_string(listing.records);
    };
    if (KeyAndWait(session, Key::Down, scrolled) < 0) return Failed(session, "the window scrolled by one name");
    figures.scrollBytes[kOrnivad] = session.rawOutput.substr(before);
    AddSample(figures, kLongListScrollBytes, kOrnivad, static_cast<double>(session.rawOutput.size() - before));
    SendSignal(session, SIGTERM);
    WaitForExit(session);
    return true;
}
