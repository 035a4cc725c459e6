// The fields of the JSON form of each record kind, as data: each key, the
// offset and width of its bytes, and whether it is a number or a text; the
// hosts' thresholds and the decks' values as thirty slots of a name and a
// number. The writer (record_json.cpp) and the reader (record_pack.cpp)
// walk the same tables, so the two cannot disagree on a field.
#pragma once

#include <cstdint>

#include "records/record_kinds.h"

enum class FieldType { Number, Text };

// A text field's key names its characters; "<key>_cut" beside it is the
// flag of a length byte above the capacity (width - 1).
struct RecordField {
    const char* key;
    FieldType type;
    int at;
    int width;  // texts: the whole field, length byte included
};

// Thirty slots: `key` holds an array of objects {"slot", "name",
// "name_cut", "value", "shown"}; slot i's name at nameAt + i * nameWidth,
// its value at valueAt + i. `shownByName`: the sheet leaves a slot off by
// its name (decks) rather than by its value (hosts).
struct RecordSlots {
    const char* key;
    int count;
    int nameAt;
    int nameWidth;
    int valueAt;
    bool shownByName;
};

struct RecordFields {
    RecordKind kind;
    const char* noun;  // "host", for messages
    const RecordField* fields;
    int fieldCount;
    RecordSlots slots;  // count 0: none
};

// The fields of `kind`, in the order they stand in each object.
const RecordFields& RecordFieldsOf(RecordKind kind);
