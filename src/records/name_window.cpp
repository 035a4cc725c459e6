// The long list's reader: records read in one go from where the window or
// the search's page starts, their names decoded and the records dropped.
// record_picker.cpp opens the file and counts the records.
#include "records/name_window.h"

#include <algorithm>

#include "platform/run/runtime.h"
#include "records/record_formats.h"

namespace {

// The place number of a failed read of names, shown in the run-time stop
// as SSSS:OOOO.
constexpr uint32_t PlaceNamesRead = 0x0C2E00C3;

constexpr int PageBytes = 1024 * 1024;

void ReadNamesFromFile(void* source, int64_t first, int count, NameList& names) {
    ReadRecordNames(*static_cast<NameWindowReader*>(source), first, count, names);
}

int FindNameInFile(void* source, int64_t first, int count, const FoldedQuery& query) {
    return FindRecordName(*static_cast<NameWindowReader*>(source), first, count, query);
}

void ReadRecordsInto(NameWindowReader& reader, int64_t first, int count) {
    reader.records.resize(static_cast<size_t>(count) * reader.layout.size);
    int code =
        ReadRecordsAt(*reader.file, static_cast<uint64_t>(first), static_cast<uint32_t>(count), reader.records.data());
    if (code != 0) StopOnRunError(code, PlaceNamesRead, DescribeFileError(*reader.file, code));
}

}  // namespace

int NamesPerPage(uint16_t recordSize) { return std::max(1, PageBytes / std::max<int>(1, recordSize)); }

void ReadRecordNames(NameWindowReader& reader, int64_t first, int count, NameList& names) {
    ClearNames(names);
    ReadRecordsInto(reader, first, count);
    for (int i = 0; i < count; ++i) {
        AddName(names,
                DecodeRecordName(reader.records.data() + static_cast<size_t>(i) * reader.layout.size, reader.layout));
    }
}

int FindRecordName(NameWindowReader& reader, int64_t first, int count, const FoldedQuery& query) {
    ReadRecordsInto(reader, first, count);
    return FindStoredName(reader.records.data(), count, reader.layout.size, reader.layout.nameWidth - 1, query);
}

LongListNames NamesFromFile(NameWindowReader& reader, int64_t count) {
    return LongListNames{count, NamesPerPage(reader.layout.size), &reader, ReadNamesFromFile, FindNameInFile};
}
