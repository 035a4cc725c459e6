// The way back from --json (--pack): one line of the JSON form of a record
// kind turned into the record's bytes, from "raw" when it is there, else
// from the fields of record_fields.h. pack_run.h reads the lines and
// writes the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_kinds.h"

// What is wrong with a line: the field, as jq would address it
// ("thresholds[3].name"; empty for the line as a whole), and why.
struct PackProblem {
    std::string field;
    std::string reason;
};

// Fills `record` (resized to the kind's record size) from one line of JSON.
// From "raw" (base64 of the whole record) when present, byte for byte; any
// other field given beside it must say what "raw" says. Else from the
// fields: texts in code page 437 with the rest of each field zero, numbers
// as signed bytes, the host's unread bytes zero. "record", "slot" and
// "shown" tell what the file already does (its order, the sheet) and are
// not read; a "_cut" flag may be left out (false). False, with `problem`,
// when the line cannot be turned into a record.
bool PackRecordLine(RecordKind kind, std::string_view line, std::vector<uint8_t>& record, PackProblem& problem);
