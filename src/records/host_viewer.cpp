// The host viewer: the host's name, its five ratings right-aligned to end
// in column 15, and every threshold that is neither 0 nor 127 with its name.
// The picking is record_picker.cpp; the deck and decker sheets have their
// own files.
#include "platform/model/console.h"
#include "records/record_kinds.h"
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

void AddThresholdRows(const HostRecord& host, SheetRows& rows, size_t& used) {
    for (int i = 0; i < HostThresholdCount; ++i) {
        int8_t threshold = host.thresholds[i];
        if (!IsThresholdShown(threshold)) continue;
        NextSheetRow(rows, used).append(NumberText(threshold, 0)).append(" ").append(TextView(host.thresholdNames[i]));
    }
}

}  // namespace

bool IsThresholdShown(int8_t threshold) { return threshold != UnusedThresholdLow && threshold != UnusedThresholdHigh; }

void FillHostSheetRows(const HostRecord& host, SheetRows& rows) {
    size_t used = 0;
    NextSheetRow(rows, used).append("Hostname: ").append(TextView(host.name));
    for (const HostRatingRow& row : HostRatingRows)
        NextSheetRow(rows, used).append(row.label).append(NumberText(host.*row.rating, row.width));
    NextSheetRow(rows, used).append("Schwellenwerte: ");
    AddThresholdRows(host, rows, used);
    EndSheetRows(rows, used);
}

SheetRows HostSheetRows(const HostRecord& host) {
    SheetRows rows;
    FillHostSheetRows(host, rows);
    return rows;
}

void WriteHostSheet(const HostRecord& host) { WriteSheetRows(HostSheetRows(host)); }

void ShowHosts() {
    const RecordKindEntry& kind = RecordKindOf(RecordKind::Hosts);
    if (!PickRecord(MakeText(kind.fileTail), kind.layout, MakeText("Welcher Host soll geladen werden?"),
                    HostRecordBuffer)) {
        return;
    }
    ClearScreen();
    WriteHostSheet(DecodeHostRecord(HostRecordBuffer));
    EndSheet();
}
