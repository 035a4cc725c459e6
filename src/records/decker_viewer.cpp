// The decker viewer: the decker's name and computer skill on two rows. The
// picking is record_picker.cpp; the host and deck sheets have their own
// files.
#include "platform/model/console.h"
#include "records/record_kinds.h"
#include "records/record_picker.h"
#include "records/run_state.h"
#include "records/viewers.h"
#include "screen/wait_for_key.h"

SheetRows DeckerSheetRows(const DeckerRecord& decker) {
    return {
        "Name: " + std::string(TextView(decker.name)),
        "Computer Skill: " + NumberText(decker.computerSkill, 0),
    };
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
