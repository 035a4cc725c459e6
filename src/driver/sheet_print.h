// The text export (--print): each record's sheet, made by the same row
// functions the screen writes (records/viewers.h), in UTF-8 for standard
// output; and the names alone (--names). record_json.h is the JSON export; export_run.h reads the file
// and writes the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_kinds.h"
#include "records/sheet_rows.h"

using RecordBytesList = std::vector<std::vector<uint8_t>>;

// The sheet rows of one record of `kind` at `bytes`.
SheetRows SheetRowsOf(RecordKind kind, const uint8_t* bytes);

// The record's name (host name, deck type, decker name) matches `name`
// case-insensitively; no `name` matches every record.
bool RecordNameMatches(RecordKind kind, const uint8_t* bytes, const std::string* name);

// Each record's name (what NAME is matched against) in file order, one
// line of UTF-8 each: what the bash completion offers after --print KIND.
std::string NameLines(RecordKind kind, const RecordBytesList& records);

// The sheets of the matching records in file order, each row a line of
// UTF-8 and one empty line between two sheets. Rows longer than the
// screen's 80 columns stay one line.
std::string PrintedSheets(RecordKind kind, const RecordBytesList& records, const std::string* name);
