// The JSON export (--json): one object per record and line, every field as
// stored, written straight into the output buffer from the field tables of
// record_fields.h. The field names and examples are in docs/file-formats.md;
// sheet_print.h is the text export, record_pack.h the way back.
#pragma once

#include <cstdint>
#include <string>

#include "records/record_kinds.h"

// Appends record `number` (0 for the file's first) of `kind` at `bytes` as
// one compact JSON object and a line feed. With `withRaw`, a last field
// "raw" holds the record's whole bytes in base64.
void AppendRecordJson(std::string& out, RecordKind kind, int64_t number, const uint8_t* bytes, bool withRaw);

// The inside of a JSON string for `length` code page 437 characters: byte 0
// as \u0000, '"' and '\' escaped, every other byte as the glyph the screen
// shows for it in UTF-8 (none of them is a control character).
void AppendJsonTextChars(std::string& out, const uint8_t* chars, int length);
