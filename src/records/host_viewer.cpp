// The host viewer: the host's name, its five ratings right-aligned to end
// in column 15, and every threshold that is neither 0 nor 127 with its name.
// The picking is record_picker.cpp; the deck and decker sheets have their
// own files.
#include "platform/model/console.h"
#include "records/record_picker.h"
#include "records/run_state.h"
#include "records/viewers.h"
#include "screen/wait_for_key.h"

namespace {

struct HostRatingRow {
    const char* label;
    int8_t HostRecord::*rating;
    int width;
};

// Index is the record's last rating but the sheet's third row.
// clang-format off
constexpr HostRatingRow HostRatingRows[] = {
    {"Sicherheit: ", &HostRecord::security, 3},
    {"Zugang: ",     &HostRecord::access,   7},
    {"Index: ",      &HostRecord::index,    8},
    {"Kontrolle: ",  &HostRecord::control,  4},
    {"Datei: ",      &HostRecord::files,    8},
};
// clang-format on

constexpr int8_t UnusedThresholdLow = 0;
constexpr int8_t UnusedThresholdHigh = 127;

void WriteThresholdRows(const HostRecord& host) {
    for (int i = 0; i < HostThresholdCount; ++i) {
        int8_t threshold = host.thresholds[i];
        if (threshold == UnusedThresholdLow || threshold == UnusedThresholdHigh) continue;
        WriteNumber(threshold, 0);
        WriteText(" ");
        WriteText(host.thresholdNames[i]);
        EndLine();
    }
}

}  // namespace

void WriteHostSheet(const HostRecord& host) {
    WriteText("Hostname: ");
    WriteText(host.name);
    EndLine();
    for (const HostRatingRow& row : HostRatingRows) {
        WriteText(row.label);
        WriteNumber(host.*row.rating, row.width);
        EndLine();
    }
    WriteText("Schwellenwerte: ");
    EndLine();
    WriteThresholdRows(host);
}

void ShowHosts() {
    if (!PickRecord(MakeText("\\zvk\\Hosts.zvk"), HostLayout.record, MakeText("Welcher Host soll geladen werden?"),
                    HostRecordBuffer)) {
        return;
    }
    ClearScreen();
    WriteHostSheet(DecodeHostRecord(HostRecordBuffer));
    EndSheet();
}
