// The JSON export (--json): one object per record and line, every field as
// stored, built with nlohmann::json so that escaping is the library's. The
// field names and an example are in docs/file-formats.md; sheet_print.h is
// the text export.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "driver/sheet_print.h"
#include "records/record_kinds.h"

// Record `number` (0 for the file's first) of `kind` at `bytes`.
nlohmann::ordered_json RecordJson(RecordKind kind, int number, const uint8_t* bytes);

// Every record in file order, one compact JSON object and a line feed each.
std::string JsonLines(RecordKind kind, const RecordBytesList& records);
