// The text export (--print): each record's sheet, made by the same row
// functions the screen writes (records/viewers.h), in UTF-8 for standard
// output; and the names alone (--names). record_json.h is the JSON export;
// export_run.h reads the file and writes the result as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_kinds.h"
#include "records/sheet_rows.h"

using RecordBytesList = std::vector<std::vector<uint8_t>>;

// The sheet rows of one record of `kind` at `bytes`, into `rows`.
void FillSheetRowsOf(RecordKind kind, const uint8_t* bytes, SheetRows& rows);

// The record's name (host name, deck type, decker name) matches `name`
// case-insensitively; no `name` matches every record.
bool RecordNameMatches(RecordKind kind, const uint8_t* bytes, const std::string* name);

// Appends the record's name (what NAME is matched against) as one line of
// UTF-8: what the bash completion offers after --print KIND.
void AppendNameLine(std::string& out, RecordKind kind, const uint8_t* bytes);

// Appends the sheet of one record of `kind` at `bytes` to `out`, each row
// a line of UTF-8. Rows longer than the screen's 80 columns stay one line.
// `rows` is room for the rows, kept from one sheet to the next.
void AppendPrintedSheet(std::string& out, RecordKind kind, const uint8_t* bytes, SheetRows& rows);

// Appends the record's sheet when its name matches `name` (no `name`
// matches every record), after an empty line when `sheetWritten` says a
// sheet came before; sets `sheetWritten` when it appends one.
void AppendMatchingSheet(std::string& out, RecordKind kind, const uint8_t* bytes, const std::string* name,
                         SheetRows& rows, bool& sheetWritten);

// The sheets of the matching records in file order, with one empty line
// between two sheets, as the export writes them (AppendMatchingSheet).
std::string PrintedSheets(RecordKind kind, const RecordBytesList& records, const std::string* name);
