// Our own writer of zvk record files: encodes host, deck and decker records
// from the plain structs of records/record_formats.h into exactly their file
// bytes at the offsets of records/record_layouts.h, and writes record files and whole zvk folders. The demo data
// program (make_demo_data.cpp) and the tests' fixtures are made with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_formats.h"

using RecordBytes = std::vector<uint8_t>;

// The record's file bytes. Texts longer than their field's capacity are cut
// to it; the unused rest of every text field and the host's unused bytes
// 140-154 hold `filler`.
RecordBytes EncodeHostRecord(const HostRecord& host, uint8_t filler = 0);
RecordBytes EncodeDeckRecord(const DeckRecord& deck, uint8_t filler = 0);
RecordBytes EncodeDeckerRecord(const DeckerRecord& decker, uint8_t filler = 0);

// The records back to back, as a record file holds them.
RecordBytes JoinRecords(const std::vector<RecordBytes>& records);

// Writes `bytes` as the whole file at `path`; false when that fails.
bool WriteFileBytes(const std::string& path, const RecordBytes& bytes);

struct ZvkContents {
    std::vector<HostRecord> hosts;
    std::vector<DeckRecord> decks;
    std::vector<DeckerRecord> deckers;
};

// Makes the folder `parent`/zvk (and `parent` when missing) and writes
// Hosts.zvk, Decks.zvk and Decker.zvk into it; false when that fails.
bool WriteZvkFolder(const std::string& parent, const ZvkContents& contents);

// UTF-8 German text as code page 437 bytes (ä ö ü Ä Ö Ü ß é); other non-ASCII
// characters become '?'.
std::string Cp437FromUtf8(std::string_view utf8);

// A text of code page 437 bytes made from UTF-8.
Text Cp437Text(std::string_view utf8);
