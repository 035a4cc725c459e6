// The deck viewer: the deck's type, its five ratings right-aligned to end
// in column 19, and its named values lined up under them, leaving out the
// slots whose name marks them as unused. The picking is record_picker.cpp;
// the host and decker sheets have their own files.
#include <string_view>

#include "platform/model/console.h"
#include "records/record_kinds.h"
#include "records/record_picker.h"
#include "records/run_state.h"
#include "records/viewers.h"
#include "screen/wait_for_key.h"

namespace {

struct DeckRatingRow {
    const char* label;
    int8_t DeckRecord::*rating;
    int width;
};

// clang-format off
constexpr DeckRatingRow DeckRatingRows[] = {
    {"MPCP: ",       &DeckRecord::mpcp,    13},
    {"Bod: ",        &DeckRecord::bod,     14},
    {"Ausweichen: ", &DeckRecord::evasion,  7},
    {"Maske: ",      &DeckRecord::masking, 12},
    {"Sensor: ",     &DeckRecord::sensor,  11},
};
// clang-format on

// Slot names that mark a slot as not shown; compared whole and with case.
constexpr std::string_view SkippedValueNames[] = {
    "x",
    "Computerfertigkeit des Deckers",
};

// The name plus ": " plus the number end in column 19 while they fit.
constexpr int ValueNameAndWidth = 17;

bool IsSkippedValueName(const Text& name) {
    for (std::string_view skipped : SkippedValueNames) {
        if (TextsEqual(name, skipped)) return true;
    }
    return false;
}

void AddValueRows(const DeckRecord& deck, SheetRows& rows, size_t& used) {
    for (int i = 0; i < DeckValueCount; ++i) {
        const Text& name = deck.valueNames[i];
        if (!IsDeckSlotShown(name)) continue;
        // A signed difference: names of 17 characters or more get a width of
        // 0 or less, and the number follows ": " directly.
        int16_t width = static_cast<int16_t>(ValueNameAndWidth - name.length);
        NextSheetRow(rows, used).append(TextView(name)).append(": ").append(NumberText(deck.values[i], width));
    }
}

}  // namespace

bool IsDeckSlotShown(const Text& valueName) { return !IsSkippedValueName(valueName); }

void FillDeckSheetRows(const DeckRecord& deck, SheetRows& rows) {
    size_t used = 0;
    NextSheetRow(rows, used).append("Typ: ").append(TextView(deck.type));
    for (const DeckRatingRow& row : DeckRatingRows)
        NextSheetRow(rows, used).append(row.label).append(NumberText(deck.*row.rating, row.width));
    AddValueRows(deck, rows, used);
    EndSheetRows(rows, used);
}

SheetRows DeckSheetRows(const DeckRecord& deck) {
    SheetRows rows;
    FillDeckSheetRows(deck, rows);
    return rows;
}

void WriteDeckSheet(const DeckRecord& deck) { WriteSheetRows(DeckSheetRows(deck)); }

void ShowDecks() {
    const RecordKindEntry& kind = RecordKindOf(RecordKind::Decks);
    if (!PickRecord(MakeText(kind.fileTail), kind.layout, MakeText("Welches Deck soll geladen werden?"),
                    DeckRecordBuffer)) {
        return;
    }
    ClearScreen();
    WriteDeckSheet(DecodeDeckRecord(DeckRecordBuffer));
    EndSheet();
}
