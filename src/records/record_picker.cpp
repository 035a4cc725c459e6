// The record picker: path, listing loop, choice and second read. Every file
// operation's result is checked at once, each check with its own place
// number for the run-time stop. The file layer is platform/host/files.h; the
// decoding of the leading name is record_formats.h.
#include "records/record_picker.h"

#include "platform/host/files.h"
#include "platform/model/console.h"
#include "platform/run/runtime.h"
#include "records/record_formats.h"
#include "records/run_state.h"
#include "screen/long_list.h"
#include "screen/selection_list.h"

namespace {

// One place number for each check of a result code, shown in the run-time
// stop as SSSS:OOOO so that a report tells which operation failed.
constexpr uint32_t PlaceOpen = 0x0C2E0047;
constexpr uint32_t PlaceListingAtEnd = 0x0C2E0089;
constexpr uint32_t PlaceListingRead = 0x0C2E00A6;
constexpr uint32_t PlaceSeekChosen = 0x0C2E0133;
constexpr uint32_t PlaceReadChosen = 0x0C2E0150;
constexpr uint32_t PlaceCloseChosen = 0x0C2E016B;
constexpr uint32_t PlaceCloseUnchosen = 0x0C2E0188;

constexpr int FirstNameLine = 3;  // MenuLines line of record 0

void CheckFileResult(int code, uint32_t place, const RecordFile& file) {
    if (code != 0) StopOnRunError(code, place, DescribeFileError(file, code));
}

// The current directory followed directly by the tail. A directory too long
// to leave room for the tail is named "." instead, so the path is never cut.
Text RecordPath(const Text& fileTail) {
    Text dir = CurrentDirectory(0, MaxTextLength);
    if (dir.length + fileTail.length > MaxTextLength) dir = MakeText(".");
    return JoinTexts(dir, fileTail);
}

// Reads every record in file order. The first 18 names go into MenuLines
// lines 3 to 20 for the short list; all of them into `names`.
int ListRecords(RecordFile& file, const RecordLayout& layout, uint8_t* buffer, NameList& names) {
    int count = 0;
    for (;;) {
        bool atEnd = false;
        CheckFileResult(AtEndOfFile(file, atEnd), PlaceListingAtEnd, file);
        if (atEnd) return count;
        ++count;
        CheckFileResult(ReadRecord(file, buffer), PlaceListingRead, file);
        Text name = DecodeRecordName(buffer, layout);
        if (count <= MaxShortListRecords) MenuLine(RunMenuLines, count + FirstNameLine - 1) = name;
        AddName(names, name);
    }
}

// The chosen record's number (0-based), or -1 when none was chosen: Esc, or
// Enter and clicks on an empty file's list, which name no record.
int ChooseRecord(int count, const Text& question, const NameList& names) {
    if (count > MaxShortListRecords) return ChooseFromLongList(question, names);
    uint8_t chosen = ChooseFromList(FirstNameLine, static_cast<uint8_t>(count + FirstNameLine - 1), RunMenuLines);
    return chosen >= FirstNameLine ? chosen - FirstNameLine : -1;
}

}  // namespace

bool PickRecord(const Text& fileTail, const RecordLayout& layout, const Text& question, uint8_t* buffer) {
    ClearScreen();
    RecordFile file;
    NameRecordFile(file, RecordPath(fileTail));
    CheckFileResult(OpenRecordFile(file, layout.size), PlaceOpen, file);
    NameList names;
    int count = ListRecords(file, layout, buffer, names);
    MenuLine(RunMenuLines, 1) = question;
    MenuLine(RunMenuLines, 2) = Text{};
    int record = ChooseRecord(count, question, names);
    if (record < 0) {
        CheckFileResult(CloseRecordFile(file), PlaceCloseUnchosen, file);
        return false;
    }
    // The sheet is drawn from this second read, not from what the listing
    // left in the buffer.
    CheckFileResult(SeekRecord(file, record), PlaceSeekChosen, file);
    CheckFileResult(ReadRecord(file, buffer), PlaceReadChosen, file);
    CheckFileResult(CloseRecordFile(file), PlaceCloseChosen, file);
    return true;
}
