// The decker viewer: the decker's name and computer skill on two rows. The
// picking is record_picker.cpp; the host and deck sheets have their own
// files.
#include "platform/model/console.h"
#include "records/record_kinds.h"
#include "records/record_picker.h"
#include "records/run_state.h"
#include "records/viewers.h"
#include "screen/wait_for_key.h"

void FillDeckerSheetRows(const DeckerRecord& decker, SheetRows& rows) {
    size_t used = 0;
    NextSheetRow(rows, used).append("Name: ").append(TextView(decker.name));
    NextSheetRow(rows, used).append("Computer Skill: ").append(NumberText(decker.computerSkill, 0));
    EndSheetRows(rows, used);
}

SheetRows DeckerSheetRows(const DeckerRecord& decker) {
    SheetRows rows;
    FillDeckerSheetRows(decker, rows);
    return rows;
}

void WriteDeckerSheet(const DeckerRecord& decker) { WriteSheetRows(DeckerSheetRows(decker)); }

void ShowDecker() {
    const RecordKindEntry& kind = RecordKindOf(RecordKind::Deckers);
    if (!PickRecord(MakeText(kind.fileTail), kind.layout, MakeText("Welcher Decker soll geladen werden?"),
                    DeckerRecordBuffer)) {
        return;
    }
    ClearScreen();
    WriteDeckerSheet(DecodeDeckerRecord(DeckerRecordBuffer));
    EndSheet();
}
