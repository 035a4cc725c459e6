// Reading a long list's names straight from its record file: only the
// records a window shows, or a search's page of them, each time they are
// asked for, so memory stays the same whatever the file's length. The list
// itself is screen/long_list.h; the picker opens and closes the file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/files.h"
#include "records/record_layouts.h"
#include "screen/long_list.h"

// The open file, its record layout, and room for the records of one read.
struct NameWindowReader {
    RecordFile* file = nullptr;
    RecordLayout layout{};
    std::vector<uint8_t> records;
};

// How many names a search reads at a time: about a megabyte of records,
// and at least one.
int NamesPerPage(uint16_t recordSize);

// Replaces `names` with the leading names of records `first` to
// `first + count - 1`, read in one go. A read that comes up short (the
// file shrank since it was listed) or fails ends the program through
// StopOnRunError, as every failed file operation does.
void ReadRecordNames(NameWindowReader& reader, int64_t first, int count, NameList& names);

// The index among records `first` to `first + count - 1` of the first whose
// leading name contains `query`, or -1: the stored bytes are matched as
// they lie in the records, no name is decoded. Fails as ReadRecordNames.
int FindRecordName(NameWindowReader& reader, int64_t first, int count, const FoldedQuery& query);

// The long list's source of `count` names, read through `reader`.
LongListNames NamesFromFile(NameWindowReader& reader, int64_t count);
