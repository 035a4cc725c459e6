// The record picker: path, listing loop, choice and second read. Every file
// operation's result is checked at once, each check with its own place
// number for the run-time stop. The file layer is platform/host/files.h; the
// decoding of the leading name is record_formats.h.
#include "records/record_picker.h"

#include <cerrno>
#include <string>

#include "platform/host/files.h"
#include "platform/model/console.h"
#include "platform/model/name_quoting.h"
#include "platform/run/runtime.h"
#include "records/name_window.h"
#include "records/record_formats.h"
#include "records/run_state.h"
#include "screen/long_list.h"
#include "screen/name_list.h"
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
constexpr uint32_t PlaceSizeAsked = 0x0C2E005E;
constexpr uint32_t PlaceTooManyRecords = 0x0C2E0070;

constexpr int FirstNameLine = 3;  // MenuLines line of record 0

void CheckFileResult(int code, uint32_t place, const RecordFile& file) {
    if (code != 0) StopOnRunError(code, place, DescribeFileError(file, code));
}

// Reads every record in file order, the names into MenuLines lines 3 on.
// Serves files of up to 18 records.
int ListRecords(RecordFile& file, const RecordLayout& layout, uint8_t* buffer) {
    int count = 0;
    for (;;) {
        bool atEnd = false;
        CheckFileResult(AtEndOfFile(file, atEnd), PlaceListingAtEnd, file);
        if (atEnd) return count;
        ++count;
        CheckFileResult(ReadRecord(file, buffer), PlaceListingRead, file);
        if (count <= MaxShortListRecords)
            MenuLine(RunMenuLines, count + FirstNameLine - 1) = DecodeRecordName(buffer, layout);
    }
}

// The chosen line's record (0-based), or -1 when none was chosen: Esc, or
// Enter and clicks on an empty file's list, which name no record.
int ChooseShortListRecord(int count) {
    uint8_t chosen = ChooseFromList(FirstNameLine, static_cast<uint8_t>(count + FirstNameLine - 1), RunMenuLines);
    return chosen >= FirstNameLine ? chosen - FirstNameLine : -1;
}

uint64_t WholeRecords(const RecordFile& file, uint16_t recordSize) {
    uint64_t size = 0;
    CheckFileResult(RecordFileSize(file, size), PlaceSizeAsked, file);
    return size / recordSize;
}

// The count of a long file, from its size. A part-record at the end is read
// as the short list's loop would read it, so it stops the program with the
// same short read before the list is shown. More records than a 32-bit
// record number reaches are refused.
uint64_t CountLongFileRecords(RecordFile& file, uint16_t recordSize, uint8_t* buffer) {
    uint64_t size = 0;
    CheckFileResult(RecordFileSize(file, size), PlaceSizeAsked, file);
    uint64_t count = size / recordSize;
    if (count > MaxListedRecords) {
        StopOnRunError(EFBIG, PlaceTooManyRecords,
                       QuoteName(file.systemPath) + ": the file holds " + std::to_string(count) +
                           " records; a list can show at most " + std::to_string(MaxListedRecords) +
                           "; the file is not a record file of this kind or is damaged");
    }
    if (size % recordSize != 0) {
        CheckFileResult(ReadRecordsAt(file, count, 1, buffer), PlaceListingRead, file);
    }
    return count;
}

// The long list over a file of more than 18 records. MenuLines still gets
// the first 18 names, as the short list's loop would leave it; the list
// itself reads the names of its window from the file as it shows them.
int64_t ChooseLongListRecord(RecordFile& file, const RecordLayout& layout, const Text& question, uint8_t* buffer) {
    uint64_t count = CountLongFileRecords(file, layout.size, buffer);
    NameWindowReader reader{&file, layout, {}};
    NameList first;
    ReadRecordNames(reader, 0, MaxShortListRecords, first);
    for (int i = 0; i < MaxShortListRecords; ++i) MenuLine(RunMenuLines, i + FirstNameLine) = NameAt(first, i);
    return ChooseFromLongList(question, NamesFromFile(reader, static_cast<int64_t>(count)));
}

}  // namespace

Text RecordPath(const Text& fileTail) {
    Text dir = CurrentDirectory(0, MaxTextLength);
    if (dir.length + fileTail.length > MaxTextLength) dir = MakeText(".");
    return JoinTexts(dir, fileTail);
}

bool PickRecord(const Text& fileTail, const RecordLayout& layout, const Text& question, uint8_t* buffer) {
    ClearScreen();
    RecordFile file;
    NameRecordFile(file, RecordPath(fileTail));
    CheckFileResult(OpenRecordFile(file, layout.size), PlaceOpen, file);
    bool longFile = WholeRecords(file, layout.size) > MaxShortListRecords;
    int count = longFile ? 0 : ListRecords(file, layout, buffer);
    MenuLine(RunMenuLines, 1) = question;
    MenuLine(RunMenuLines, 2) = Text{};
    int64_t record = longFile ? ChooseLongListRecord(file, layout, question, buffer) : ChooseShortListRecord(count);
    if (record < 0) {
        CheckFileResult(CloseRecordFile(file), PlaceCloseUnchosen, file);
        return false;
    }
    // The sheet is drawn from this second read, not from what the listing
    // left in the buffer. A long file's record numbers go past 2^31, so its
    // seek takes the position in 64 bits.
    if (longFile) {
        CheckFileResult(SeekRecordFar(file, static_cast<uint32_t>(record)), PlaceSeekChosen, file);
    } else {
        CheckFileResult(SeekRecord(file, static_cast<int32_t>(record)), PlaceSeekChosen, file);
    }
    CheckFileResult(ReadRecord(file, buffer), PlaceReadChosen, file);
    CheckFileResult(CloseRecordFile(file), PlaceCloseChosen, file);
    return true;
}
