// The names under which the scenarios file their samples and the report
// finds them: one for each program and one for each figure. Figures of a
// listing case add the case's label ("100,000 deckers") to their name.
#pragma once

#include <string>

constexpr const char* kOrnivad = "ornivad";
constexpr const char* kDialog = "dialog";
constexpr const char* kWhiptail = "whiptail";

constexpr const char* kStartUpMs = "start-up ms";
constexpr const char* kMenuPeakKiB = "menu peak KiB";
constexpr const char* kMenuMoveBytes = "menu move bytes";
constexpr const char* kMenuMoveMs = "menu move ms";
constexpr const char* kMenuMoveWrites = "menu move writes";
constexpr const char* kMenuPrivateKiB = "menu private KiB";
constexpr const char* kFullFrameBytes = "full frame bytes";
constexpr const char* kFullClears = "full clears after first frame";
constexpr const char* kIdleMenuCpu = "idle menu cpu s";
constexpr const char* kIdleSheetCpu = "idle sheet cpu s";
constexpr const char* kHeldButtonCpu = "held button cpu s";
constexpr const char* kIdleMenuWakeUps = "idle menu wake-ups";
constexpr const char* kIdleSheetWakeUps = "idle sheet wake-ups";
constexpr const char* kHeldButtonWakeUps = "held button wake-ups";
constexpr const char* kDemoPeakKiB = "demo peak KiB";
// The C program that writes our first frame (frame_writer.c), filed under
// kOrnivad since the frame it writes is ours.
constexpr const char* kFrameWriterStartUpMs = "frame writer start-up ms";

// The long list beside whiptail's: our list of this many deckers and a
// whiptail menu of as many entries with the same names.
constexpr int kLongListNames = 1000;
constexpr const char* kLongListMoveBytes = "long list move bytes";
constexpr const char* kLongListScrollBytes = "long list scroll bytes";

// Per listing case.
inline std::string ListingFigure(const char* figure, const std::string& label) {
    return std::string(figure) + "/" + label;
}
constexpr const char* kListingMs = "listing ms";
constexpr const char* kListMoveBytes = "list move bytes";
constexpr const char* kListMoveMs = "list move ms";
constexpr const char* kListingPeakKiB = "listing peak KiB";
constexpr const char* kSearchMs = "search ms";
constexpr const char* kSearchPeakKiB = "search peak KiB";

// The runs without a screen (stream_runs.h), on the exported deckers.
constexpr const char* kCatMs = "cat ms";
constexpr const char* kJsonMs = "json ms";
constexpr const char* kJsonMBps = "json MB/s";
constexpr const char* kJsonPeakKiB = "json peak KiB";
constexpr const char* kPrintMs = "print ms";
constexpr const char* kPrintMBps = "print MB/s";
constexpr const char* kPrintPeakKiB = "print peak KiB";
constexpr const char* kJqMs = "jq ms";
constexpr const char* kJqMBps = "jq MB/s";
constexpr const char* kPackMs = "pack ms";
constexpr const char* kPackPeakKiB = "pack peak KiB";
// Per listing case: the export of the hosts case, grep over the searched one.
constexpr const char* kFirstLineMs = "export first line ms";
constexpr const char* kExportPeakKiB = "export peak KiB";
constexpr const char* kGrepSearchMs = "grep search ms";
