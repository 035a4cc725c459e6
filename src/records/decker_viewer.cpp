// The decker viewer: the decker's name and computer skill on two rows. The
// picking is record_picker.cpp; the host and deck sheets have their own
// files.
#include "platform/model/console.h"
#include "records/record_picker.h"
#include "records/run_state.h"
#include "records/viewers.h"
#include "screen/wait_for_key.h"

void WriteDeckerSheet(const DeckerRecord& decker) {
    WriteText("Name: ");
    WriteText(decker.name);
    EndLine();
    WriteText("Computer Skill: ");
    WriteNumber(decker.computerSkill, 0);
    EndLine();
}

void ShowDecker() {
    if (!PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText("Welcher Decker soll geladen werden?"),
                    DeckerRecordBuffer)) {
        return;
    }
    ClearScreen();
    WriteDeckerSheet(DecodeDeckerRecord(DeckerRecordBuffer));
    EndSheet();
}
