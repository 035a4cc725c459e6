// The table's rows are data: each names its figure, its label, its unit and
// the target it is held to; the listing rows are made for each listing case
// the run had. Checking a target reads the medians of the same run.
#include "bench/bench_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/figure_keys.h"
#include "bench/stream_runs.h"

namespace {

// RatioToBase: our median over our median of the row's `base` figure.
enum class Unit { Ms, Bytes, CpuSeconds, KiB, Count, MBps, RatioToBase };

// What a row is held to. TargetText turns each value into the words of the target column and
// TargetMet into the test, so a new value needs a case in both. Without one the column stays empty
// and the row counts as not judged, since that is what follows the two switches.
enum class Target {
    None,
    AtMostBetterPeer,      // median no more than the better peer's
    AtMostDialog,          // median no more than dialog's
    MenuMoveBytes,         // no more than 0.8 of whiptail's and under a tenth of a full frame
    BelowWhiptail,         // less than whiptail's
    CheapScroll,           // at most 80 bytes (the rows moved, not rewritten) and less than whiptail's
    One,                   // exactly one
    TenthOfFrame,          // under a tenth of a full frame
    Zero,                  // none at all
    IdleCpu,               // under 1 % of one core over the idle window
    IdleCpuAndBetterPeer,  // both of the above
    NoGrowth,              // no more than the same figure for a shorter list (`base`)
    AtMostLimit,           // no more than `limit`
    AtLeastLimit           // at least `limit`
};

// One line of the report. The tables fill it by position, so the order of the fields matters, and
// a new field belongs at the end with a default. A figure may stand in several rows: our start-up
// is shown once in ms and once as a multiple of the C program's. For a listing, figure and base
// are keys that already contain the case's label.
struct Row {
    std::string figure;
    std::string label;
    Unit unit;
    bool peers;
    Target target;
    std::string base;       // NoGrowth, RatioToBase: the figure compared with
    std::string baseLabel;  // and how the target column names it
    double limit = 0;       // AtMostLimit, AtLeastLimit
    double oursLess = 0;    // RatioToBase: taken off our median first
};

// clang-format off
const Row kMenuRows[] = {
    {kStartUpMs,      "Start-up to the complete main menu (ms)",                 Unit::Ms,         true,  Target::AtMostBetterPeer,     "", ""},
    {kFrameWriterStartUpMs, "Start-up of a C program writing ornivad's first frame in one write() (ms, yardstick)", Unit::Ms, false, Target::None, "", ""},
    {kStartUpMs,      "Start-up to the complete main menu as a multiple of that C program's",  Unit::RatioToBase, false, Target::None,        kFrameWriterStartUpMs, ""},
    {kMenuMoveBytes,  "Bytes sent for one highlight move in the main menu",      Unit::Bytes,      true,  Target::MenuMoveBytes,        "", ""},
    {kMenuMoveMs,     "Time of one highlight move in the main menu (ms)",        Unit::Ms,         true,  Target::None,                 "", ""},
    {kMenuMoveWrites, "write() calls for one highlight move in the main menu",   Unit::Count,      true,  Target::One,                  "", ""},
    {kFullFrameBytes, "Bytes of one full 80x25 frame of that screen (yardstick)",Unit::Bytes,      true,  Target::None,                 "", ""},
    {kFullClears,     "Full clears sent after the first frame while navigating", Unit::Count,      true,  Target::Zero,                 "", ""},
    {kIdleMenuCpu,    "CPU seconds in the idle window: main menu",               Unit::CpuSeconds, true,  Target::IdleCpuAndBetterPeer, "", ""},
    {kIdleSheetCpu,   "CPU seconds in the idle window: decker sheet",            Unit::CpuSeconds, false, Target::IdleCpu,              "", ""},
    {kHeldButtonCpu,  "CPU seconds in the idle window: left button held below the menu (auto-repeat)", Unit::CpuSeconds, false, Target::IdleCpu, "", ""},
    {kIdleMenuWakeUps,   "Wake-ups in the idle window: main menu",              Unit::Count,      true,  Target::None,                 "", ""},
    {kIdleSheetWakeUps,  "Wake-ups in the idle window: decker sheet",           Unit::Count,      false, Target::None,                 "", ""},
    {kHeldButtonWakeUps, "Wake-ups in the idle window: left button held",       Unit::Count,      false, Target::None,                 "", ""},
    {kMenuPrivateKiB, "Private memory with the main menu shown (Private_Dirty, KiB)", Unit::KiB,   true,  Target::AtMostDialog,         "", ""},
    {kMenuPeakKiB,    "Peak RSS with the main menu shown (KiB)",                 Unit::KiB,        true,  Target::AtMostBetterPeer,     "", ""},
    {kDemoPeakKiB,    "Peak RSS after visiting every viewer on the demo data (KiB)", Unit::KiB,    false, Target::None,                 "", ""},
};
// clang-format on

const char* const kPrograms[3] = {kOrnivad, kDialog, kWhiptail};

// The pattern must take exactly one double. snprintf cuts longer text at 63 characters instead of
// writing past the buffer.
std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string FormatValue(double value, Unit unit) {
    switch (unit) {
        case Unit::Ms: return Format("%.1f", value);
        case Unit::CpuSeconds: return Format("%.3f", value);
        case Unit::KiB: return WithThousands(std::lround(value));
        case Unit::Bytes:
        case Unit::Count: return WithThousands(std::lround(value));
        case Unit::MBps: return Format("%.0f", value);
        case Unit::RatioToBase: return Format("%.2f×", value);
    }
    return "";
}

std::string FormatSummary(const Summary& summary, Unit unit) {
    // The dash tells a figure that was not measured from a measured 0. A range follows the median
    // only when the runs differ: 11.9, 12.3 and 14.0 ms give "12.3 (11.9–14.0)", while equal byte
    // counts give just the number.
    if (summary.count == 0) return "–";
    std::string text = FormatValue(summary.median, unit);
    if (summary.count > 1 && summary.min != summary.max)
        text += " (" + FormatValue(summary.min, unit) + "–" + FormatValue(summary.max, unit) + ")";
    return text;
}

std::string FormatRatio(const Summary& ours, const Summary& peer) {
    if (ours.count == 0 || peer.count == 0) return "–";
    // Keeps the division below from a zero. Two programs that sent no full clear give "both 0"; 3
    // against 0 has no ratio and gets the dash.
    if (peer.median == 0) return ours.median == 0 ? "both 0" : "–";
    return Format("%.2f×", ours.median / peer.median);
}

// The lower of the peers' medians, or -1 when neither was measured.
double BetterPeerMedian(const BenchFigures& figures, const std::string& figure) {
    // The measured times, sizes and counts are not negative, so -1 can stand for "no peer", and
    // callers test for a value below 0. Medians of 12 and 9 give 9; if only one peer was measured,
    // its median is the result.
    double best = -1;
    for (const char* peer : {kDialog, kWhiptail}) {
        Summary summary = SummaryOf(figures, figure, peer);
        if (summary.count > 0 && (best < 0 || summary.median < best)) best = summary.median;
    }
    return best;
}

double OursMedian(const BenchFigures& figures, const std::string& figure) {
    // The count is dropped here, so whether a figure was measured at all has to be asked of
    // SummaryOf, as TargetMet does for the row's own figure.
    return SummaryOf(figures, figure, kOrnivad).median;
}

std::string TargetText(const Row& row, const ReportSetting& setting) {
    // A hundredth of the window, in seconds: 5000 ms give 0.050 s and quick mode's 500 ms give
    // 0.005 s. TargetMet works out the same number for itself, so the two must be changed together
    // or the table would name one limit and apply another.
    double idleLimit = setting.idleMs / 1000.0 / 100.0;
    switch (row.target) {
        case Target::None: return "";
        case Target::AtMostBetterPeer: return "≤ better peer";
        case Target::AtMostDialog: return "≤ dialog";
        case Target::MenuMoveBytes: return "≤ 0.8 × whiptail, < 1/10 frame";
        case Target::BelowWhiptail: return "< whiptail";
        case Target::CheapScroll: return "≤ 80, < whiptail";
        case Target::One: return "1";
        case Target::TenthOfFrame: return "< 1/10 frame";
        case Target::Zero: return "0";
        case Target::IdleCpu: return "< " + Format("%.3f", idleLimit) + " s (1 % core)";
        case Target::IdleCpuAndBetterPeer: return "< " + Format("%.3f", idleLimit) + " s, ≤ better peer";
        case Target::NoGrowth: return "as " + row.baseLabel;
        case Target::AtMostLimit: return "≤ " + FormatValue(row.limit, row.unit);
        case Target::AtLeastLimit: return "≥ " + FormatValue(row.limit, row.unit);
    }
    return "";
}

// Our median over our median of `row.base`, or none when either is missing.
Summary RatioToBase(const BenchFigures& figures, const Row& row) {
    Summary ours = SummaryOf(figures, row.figure, kOrnivad);
    Summary base = SummaryOf(figures, row.base, kOrnivad);
    // A base of zero has no finite ratio, so it counts as missing.
    if (ours.count == 0 || base.count == 0 || base.median == 0) return Summary{};
    double ratio = (ours.median - row.oursLess) / base.median;
    // One sample with three equal values, so that FormatSummary prints the ratio without a range.
    // It is a ratio of medians, not a median of each run's ratios.
    return Summary{1, ratio, ratio, ratio};
}

// Whether the row's target is met: 1 yes, 0 no, -1 nothing to judge.
int TargetMet(const Row& row, const BenchFigures& figures, const ReportSetting& setting) {
    // A figure without samples is not judged, so a scenario that was left out does not count as a
    // missed target.
    if (row.target == Target::None || SummaryOf(figures, row.figure, kOrnivad).count == 0) return -1;
    if (row.unit == Unit::RatioToBase && RatioToBase(figures, row).count == 0) return -1;
    // In a ratio row it is the ratio that is held to the target, not the figure's own median; the
    // line above has made sure that there is one.
    const double ours =
        row.unit == Unit::RatioToBase ? RatioToBase(figures, row).median : OursMedian(figures, row.figure);
    const double peer = BetterPeerMedian(figures, row.figure);
    const double tenthFrame = OursMedian(figures, kFullFrameBytes) / 10;
    const double idleLimit = setting.idleMs / 1000.0 / 100.0;
    switch (row.target) {
        case Target::None: return -1;
        // A tie is enough. Beside the -1 the comparison becomes an int, 1 for met and 0 for
        // missed.
        case Target::AtMostBetterPeer: return peer < 0 ? -1 : ours <= peer;
        case Target::AtMostDialog: {
            Summary dialog = SummaryOf(figures, row.figure, kDialog);
            return dialog.count == 0 ? -1 : ours <= dialog.median;
        }
        case Target::MenuMoveBytes: {
            Summary whiptail = SummaryOf(figures, row.figure, kWhiptail);
            // Both bounds must hold. With 40 bytes for whiptail and a frame of 2500, 30 bytes pass
            // and 35 fail, as 0.8 × 40 is 32. Without whiptail only the tenth of a frame, 250
            // here, is left.
            return ours < tenthFrame && (whiptail.count == 0 || ours <= 0.8 * whiptail.median);
        }
        case Target::BelowWhiptail: {
            Summary whiptail = SummaryOf(figures, row.figure, kWhiptail);
            // The peer is the whole of this target, so without whiptail there is nothing to judge.
            // The targets with a bound of their own are still judged on that.
            return whiptail.count == 0 ? -1 : ours < whiptail.median;
        }
        case Target::CheapScroll: {
            Summary whiptail = SummaryOf(figures, row.figure, kWhiptail);
            // 80 bytes is a fixed bound, so this target is judged even when whiptail is not there.
            return ours <= 80 && (whiptail.count == 0 || ours < whiptail.median);
        }
        case Target::One: return ours == 1;
        case Target::TenthOfFrame: return ours < tenthFrame;
        case Target::Zero: return ours == 0;
        case Target::IdleCpu: return ours < idleLimit;
        // Without a peer the idle limit alone decides.
        case Target::IdleCpuAndBetterPeer: return ours < idleLimit && (peer < 0 || ours <= peer);
        case Target::NoGrowth: {
            // A few bytes more for a longer position ("2/100000"), and timer
            // jitter of a millisecond, are no growth.
            double base = OursMedian(figures, row.base);
            double slack = row.unit == Unit::Bytes ? 8 : 1;
            // A yardstick of 20 bytes allows 38, that is 20 × 1.5 + 8, and one of 2 ms allows 4.
            // For memory the slack is a single KiB, so there it is the factor of 1.5 that counts.
            return ours <= base * 1.5 + slack;
        }
        case Target::AtMostLimit: return ours <= row.limit;
        case Target::AtLeastLimit: return ours >= row.limit;
    }
    return -1;
}

// The first listing case of more than 18 records: the yardstick for the
// longer ones' moves.
const ListingCase* ShortestLongList(const std::vector<ListingCase>& listings) {
    // Takes the smallest such count wherever it stands in the list; of equal counts the first one
    // stays. With the default counts that is the 19 deckers. The result points into listings and
    // is null when every list has 18 records or fewer.
    const ListingCase* shortest = nullptr;
    for (const ListingCase& listing : listings) {
        if (listing.records > 18 && (shortest == nullptr || listing.records < shortest->records)) shortest = &listing;
    }
    return shortest;
}

// The rows are grouped by figure, not by case, so that the lengths stand under each other; hence
// one loop for each figure over the same cases. The label is part of the figure's key as well as
// of the row's text, so a change to ListingLabel changes both.
std::vector<Row> ListingRows(const std::vector<ListingCase>& listings) {
    std::vector<Row> rows;
    const ListingCase* yardstick = ShortestLongList(listings);
    // Only lists longer than the yardstick are held to it; the yardstick itself and shorter lists
    // get no target. Hosts are compared with it too: with the default counts 100,000 hosts must do
    // as well as 19 deckers.
    auto moveTarget = [&](const ListingCase& listing) {
        return yardstick != nullptr && listing.records > yardstick->records ? Target::NoGrowth : Target::None;
    };
    // The empty key is harmless: without a yardstick moveTarget gives no row the target NoGrowth,
    // and no other target of these rows reads the base.
    auto yardstickFigure = [&](const char* figure) {
        return yardstick == nullptr ? std::string() : ListingFigure(figure, ListingLabel(*yardstick));
    };
    std::string yardstickLabel = yardstick == nullptr ? "" : ListingLabel(*yardstick);
    for (const ListingCase& listing : listings) {
        std::string label = ListingLabel(listing);
        rows.push_back({ListingFigure(kListingMs, label),
                        "Listing: choosing the viewer to the list on screen, " + label + " (ms)", Unit::Ms, false,
                        moveTarget(listing), yardstickFigure(kListingMs), yardstickLabel});
    }
    for (const ListingCase& listing : listings) {
        std::string label = ListingLabel(listing);
        // Only short lists get this note: 10 records add " (12-line list)", while 19 add nothing.
        std::string lines = listing.records <= 18 ? " (" + std::to_string(listing.records + 2) + "-line list)" : "";
        // Where moveTarget sets nothing, the move is held to a tenth of a frame instead. So the
        // yardstick is measured against the frame, and the longer lists against the yardstick.
        Target target = moveTarget(listing) == Target::NoGrowth ? Target::NoGrowth : Target::TenthOfFrame;
        rows.push_back({ListingFigure(kListMoveBytes, label),
                        "Bytes sent for one highlight move in the list of " + label + lines, Unit::Bytes, false, target,
                        yardstickFigure(kListMoveBytes), yardstickLabel});
    }
    for (const ListingCase& listing : listings) {
        std::string label = ListingLabel(listing);
        rows.push_back({ListingFigure(kListMoveMs, label),
                        "Time of one highlight move in the list of " + label + " (ms)", Unit::Ms, false,
                        moveTarget(listing), yardstickFigure(kListMoveMs), yardstickLabel});
    }
    for (const ListingCase& listing : listings) {
        std::string label = ListingLabel(listing);
        rows.push_back({ListingFigure(kListingPeakKiB, label), "Peak RSS after listing and viewing " + label + " (KiB)",
                        Unit::KiB, false, moveTarget(listing), yardstickFigure(kListingPeakKiB), yardstickLabel});
    }
    for (const ListingCase& listing : listings) {
        // The rows on the search exist only for cases that are searched; for the others they would
        // show nothing but dashes.
        if (!listing.search) continue;
        std::string label = ListingLabel(listing);
        rows.push_back({ListingFigure(kSearchMs, label),
                        "Search for a name no record holds, through all " + label + " (ms)", Unit::Ms, false,
                        Target::None, "", ""});
        rows.push_back({ListingFigure(kSearchPeakKiB, label), "Peak RSS after that search (KiB)", Unit::KiB, false,
                        Target::None, "", ""});
    }
    return rows;
}

// Our list of kLongListNames deckers beside a whiptail menu of as many
// entries with the same names.
std::vector<Row> LongListRows() {
    // Both rows are marked for the peers, but the long list is run with whiptail alone, so
    // dialog's cells show a dash. That is why the targets here name whiptail and not the better
    // peer.
    const std::string names = WithThousands(kLongListNames);
    return {
        {kLongListMoveBytes,
         "Bytes sent for one highlight move in a list of " + names + " names (whiptail: a menu of " + names +
             " entries)",
         Unit::Bytes, true, Target::BelowWhiptail, "", ""},
        {kLongListScrollBytes,
         "Bytes sent for one scroll of that list's window by a line (Down on the last name shown)", Unit::Bytes, true,
         Target::CheapScroll, "", ""},
    };
}

// The runs without a screen: the exports and the import of the exported
// deckers beside cat and jq, the first line of a long hosts file's export,
// and the list's search beside grep over the same file. The speed targets
// are five times the exports' speed before they streamed.
std::vector<Row> StreamRows(const std::vector<ListingCase>& listings) {
    // The label gives the full count even in quick mode, where fewer are exported, and says so
    // itself.
    const std::string deckers = WithThousands(kExportedDeckers) + " deckers (fewer in quick mode)";
    // 8 MiB, in the unit of the peak figures. It is one limit for every export and for the import,
    // whatever the number of records.
    constexpr double PeakLimitKiB = 8 * 1024;
    std::vector<Row> rows = {
        {kCatMs, "cat of " + deckers + " to a pipe (ms, the floor)", Unit::Ms, false, Target::None, "", ""},
        {kJsonMs, "--json of those deckers to a pipe (ms)", Unit::Ms, false, Target::None, "", ""},
        {kJsonMBps, "--json: MB/s of output", Unit::MBps, false, Target::AtLeastLimit, "", "", 230},
        {kJsonMs, "--json as a multiple of cat", Unit::RatioToBase, false, Target::None, kCatMs, ""},
        {kJqMs, "jq -c . over that JSON to a pipe (ms, a peer)", Unit::Ms, false, Target::None, "", ""},
        {kJqMBps, "jq -c .: MB/s of output", Unit::MBps, false, Target::None, "", ""},
        {kJsonMs, "--json as a multiple of jq -c .", Unit::RatioToBase, false, Target::None, kJqMs, ""},
        {kJsonPeakKiB, "Peak RSS of --json (KiB)", Unit::KiB, false, Target::AtMostLimit, "", "", PeakLimitKiB},
        {kPrintMs, "--print of those deckers to a pipe (ms)", Unit::Ms, false, Target::None, "", ""},
        {kPrintMBps, "--print: MB/s of output", Unit::MBps, false, Target::AtLeastLimit, "", "", 320},
        {kPrintPeakKiB, "Peak RSS of --print (KiB)", Unit::KiB, false, Target::AtMostLimit, "", "", PeakLimitKiB},
        {kPackMs, "--pack of that JSON back into the file, to a pipe (ms)", Unit::Ms, false, Target::None, "", ""},
        {kPackMs, "--pack as a multiple of jq -c . over the same JSON", Unit::RatioToBase, false, Target::None, kJqMs,
         ""},
        {kPackPeakKiB, "Peak RSS of --pack (KiB)", Unit::KiB, false, Target::AtMostLimit, "", "", PeakLimitKiB},
    };
    // The real deckers' search first; its figures come from stream_runs.h.
    std::vector<ListingCase> cases = listings;
    // Works on a copy, so that the case of the real names gets its rows here without turning up
    // among the listing rows or in the curve. Its folder stays empty because only its label and
    // flags are read here.
    cases.insert(cases.begin(), ListingCase{ListedFile::Deckers, kSearchedRealDeckers, "", true});
    for (const ListingCase& listing : cases) {
        std::string label = ListingLabel(listing);
        // Told by its address, because a listing case could have the same kind and count. The loop
        // must therefore go by reference, and cases must not change while it runs.
        bool real = &listing == &cases.front();
        // Only the real names need this row here: for the listing cases that are searched,
        // ListingRows has already made it.
        if (real) {
            rows.push_back({ListingFigure(kSearchMs, label),
                            "Search for a name no record holds, through " + label + " of real names (ms)", Unit::Ms,
                            false, Target::None, "", ""});
        }
        // The limits for a hosts export are fixed, 50 ms to the first line and 8 MiB of memory,
        // however many records the file holds.
        if (listing.file == ListedFile::Hosts) {
            rows.push_back({ListingFigure(kFirstLineMs, label), "--json of " + label + ": its first line (ms)",
                            Unit::Ms, false, Target::AtMostLimit, "", "", 50});
            rows.push_back({ListingFigure(kExportPeakKiB, label), "Peak RSS of that export (KiB)", Unit::KiB, false,
                            Target::AtMostLimit, "", "", PeakLimitKiB});
        }
        // The ratio row closes with limit 2 and oursLess 100. If grep takes 60 ms and the search
        // figure is 190 ms, the ratio is (190 - 100) / 60 = 1.5 and the target is met; at 250 ms
        // it would be 2.5 and missed.
        if (listing.search) {
            rows.push_back({ListingFigure(kGrepSearchMs, label),
                            "LC_ALL=C grep -a -c over the file of " + label + " (ms, warm)", Unit::Ms, false,
                            Target::None, "", ""});
            // The search's figure ends one pass pause after the search: the
            // list pauses 100 ms after every key before it shows the outcome.
            rows.push_back({ListingFigure(kSearchMs, label),
                            "That search less the list's 100 ms pause, as a multiple of grep", Unit::RatioToBase, false,
                            Target::AtMostLimit, ListingFigure(kGrepSearchMs, label), "", 2, 100});
        }
    }
    return rows;
}

std::vector<Row> AllRows(const std::vector<ListingCase>& listings) {
    // The order here is the order of the table. FormatReport and MissedTargets both start from
    // this list, so a missed target is named by the same label as its row.
    std::vector<Row> rows(std::begin(kMenuRows), std::end(kMenuRows));
    for (Row& row : ListingRows(listings)) rows.push_back(row);
    for (Row& row : LongListRows()) rows.push_back(row);
    for (Row& row : StreamRows(listings)) rows.push_back(row);
    return rows;
}

std::string FormatRow(const Row& row, const BenchFigures& figures, const ReportSetting& setting) {
    Summary ours = SummaryOf(figures, row.figure, kOrnivad);
    // The line has eight cells, in the order of the header in FormatReport: label, three programs,
    // two ratios, target and met. A column added here has to be added to the header and to its
    // rule as well.
    std::string line = "| " + row.label;
    // A ratio of two of our own figures: nothing for the peers to set beside it.
    if (row.unit == Unit::RatioToBase) {
        // The four empty cells stand for the two peers and the two ratios, so that the target
        // falls in its own column.
        int met = TargetMet(row, figures, setting);
        return line + " | " + FormatSummary(RatioToBase(figures, row), row.unit) + " |  |  |  |  | " +
               TargetText(row, setting) + " | " +
               (met < 0 ? ""
                : met   ? "yes"
                        : "**no**") +
               " |\n";
    }
    for (const char* program : kPrograms) {
        // A row that is not for the peers leaves their cells empty, while a peer that should have
        // a value and has none gets a dash.
        bool shown = program == kOrnivad || row.peers;
        line += " | " + (shown ? FormatSummary(SummaryOf(figures, row.figure, program), row.unit) : std::string());
    }
    for (const char* peer : {kDialog, kWhiptail}) {
        line += " | " + (row.peers ? FormatRatio(ours, SummaryOf(figures, row.figure, peer)) : std::string());
    }
    int met = TargetMet(row, figures, setting);
    // The last cell is empty for a row that could not be judged, so that it reads neither as met
    // nor as missed.
    line += " | " + TargetText(row, setting) + " | " + (met < 0 ? "" : met ? "yes" : "**no**") + " |\n";
    return line;
}

std::string SettingLine(const ReportSetting& setting) {
    std::string line = "Run of " + setting.date + " on " + std::to_string(setting.cores) + " cores";
    if (!setting.processor.empty()) line += " (" + setting.processor + ")";
    line += ", " + std::to_string(setting.runs) + (setting.runs == 1 ? " run" : " runs");
    line += ", idle window " + Format("%.1f", setting.idleMs / 1000.0) + " s";
    if (setting.quick) line += ", quick mode (fewer runs and records: a check that the bench works, not a figure)";
    line += ". Each cell: median (min–max); ratios are ornivad's median over the peer's.";
    // Explains the dashes: a peer that was not run leaves no samples behind.
    for (const std::string& peer : setting.peersMissing) line += " " + peer + " is not installed: its column is empty.";
    return line + "\n";
}

}  // namespace

std::string FormatReport(const BenchFigures& figures, const std::vector<ListingCase>& listings,
                         const ReportSetting& setting) {
    std::string text = SettingLine(setting) + "\n";
    // A Markdown table; the colons in the rule below set the numbers to the right and leave the
    // label, the target and the verdict on the left.
    text += "| Figure | ornivad | dialog | whiptail | ornivad ÷ dialog | ornivad ÷ whiptail | target | met |\n";
    text += "|---|---:|---:|---:|---:|---:|---|---|\n";
    for (const Row& row : AllRows(listings)) text += FormatRow(row, figures, setting);
    return text;
}

std::vector<std::string> MissedTargets(const BenchFigures& figures, const std::vector<ListingCase>& listings,
                                       const ReportSetting& setting) {
    std::vector<std::string> missed;
    for (const Row& row : AllRows(listings)) {
        // Passes over 1 and -1 alike, so a figure that could not be judged is not listed as
        // missed.
        if (TargetMet(row, figures, setting) != 0) continue;
        std::string line = row.label + ": " + FormatValue(OursMedian(figures, row.figure), row.unit) + " against " +
                           TargetText(row, setting);
        double peer = BetterPeerMedian(figures, row.figure);
        // The peer's value is added only to rows that compare with the peers and only when one of
        // them was measured.
        if (row.peers && peer >= 0) line += " (better peer " + FormatValue(peer, row.unit) + ")";
        missed.push_back(line);
    }
    return missed;
}

std::string FormatListingCurve(const BenchFigures& figures, const std::vector<ListingCase>& listings) {
    std::string text =
        "file\trecords\tlisting_ms\tlisting_ms_min\tlisting_ms_max\tpeak_kib\tpeak_kib_min\tpeak_kib_max\n";
    for (const ListingCase& listing : listings) {
        std::string label = ListingLabel(listing);
        Summary ms = SummaryOf(figures, ListingFigure(kListingMs, label), kOrnivad);
        Summary kib = SummaryOf(figures, ListingFigure(kListingPeakKiB, label), kOrnivad);
        // A line needs both figures. A case that was not run is left out rather than written with
        // zeros, which would look like measured points on the curve.
        if (ms.count == 0 || kib.count == 0) continue;
        // Tab-separated with plain digits and no thousands commas, unlike the table, so that a
        // plotting program can read the numbers.
        text += std::string(listing.file == ListedFile::Deckers ? "deckers" : "hosts") + "\t" +
                std::to_string(listing.records) + Format("\t%.2f", ms.median) + Format("\t%.2f", ms.min) +
                Format("\t%.2f", ms.max) + Format("\t%.0f", kib.median) + Format("\t%.0f", kib.min) +
                Format("\t%.0f", kib.max) + "\n";
    }
    return text;
}

std::string FormatSentBytes(const std::map<std::string, std::string>& bytesByProgram) {
    std::string text;
    // Goes by kPrograms and not by the map, which would put dialog before ornivad. A program
    // without recorded bytes gets no line.
    for (const char* program : kPrograms) {
        auto found = bytesByProgram.find(program);
        if (found == bytesByProgram.end()) continue;
        text += std::string(program) + " (" + std::to_string(found->second.size()) + " bytes): ";
        // The byte has to be unsigned: as a signed char, 0xE2 would be negative, pass the test for
        // control codes and print as FFFFFFE2.
        for (unsigned char byte : found->second) {
            if (byte == 0x1b) {
                text += "\\e";
            } else if (byte < 0x20 || byte >= 0x7f || byte == '\\') {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                text += hex;
            } else {
                text += static_cast<char>(byte);
            }
        }
        text += "\n";
    }
    return text;
}
