// The three kinds' JSON fields, in the order of their objects, with the
// offsets of records/record_layouts.h.
#include "driver/record_fields.h"

namespace {

// clang-format off
constexpr RecordField HostFields[] = {
    {"name",     FieldType::Text,   0,                   HostLayout.record.nameWidth},
    {"security", FieldType::Number, HostLayout.securityAt, 1},
    {"access",   FieldType::Number, HostLayout.accessAt,   1},
    {"control",  FieldType::Number, HostLayout.controlAt,  1},
    {"files",    FieldType::Number, HostLayout.filesAt,    1},
    {"index",    FieldType::Number, HostLayout.indexAt,    1},
};

// The text at offset 0 goes out under "type" here, so its flag is "type_cut". Reading needs each
// key listed in these tables unless the line has "raw": a missing one is refused.
constexpr RecordField DeckFields[] = {
    {"type",    FieldType::Text,   0,                  DeckLayout.record.nameWidth},
    {"mpcp",    FieldType::Number, DeckLayout.mpcpAt,    1},
    {"bod",     FieldType::Number, DeckLayout.bodAt,     1},
    {"evasion", FieldType::Number, DeckLayout.evasionAt, 1},
    {"masking", FieldType::Number, DeckLayout.maskingAt, 1},
    {"sensor",  FieldType::Number, DeckLayout.sensorAt,  1},
};

// A record byte that no entry or slot covers is packed as zero, unless the line carries "raw".
constexpr RecordField DeckerFields[] = {
    {"name",           FieldType::Text,   0,                             DeckerLayout.record.nameWidth},
    {"computer_skill", FieldType::Number, DeckerLayout.computerSkillAt, 1},
};

// Slot index 2 of the hosts has its name at thresholdNamesAt + 2 * thresholdNameWidth and its
// value at thresholdsAt + 2, and is written as "slot":3. With count 0 the writer and the reader
// both skip the slots, so the deckers' empty key is not used.
const RecordFields AllRecordFields[] = {
    {RecordKind::Hosts,   "host",   HostFields,   std::size(HostFields),
     {"thresholds", HostThresholdCount, HostLayout.thresholdNamesAt, HostLayout.thresholdNameWidth, HostLayout.thresholdsAt, false}},
    {RecordKind::Decks,   "deck",   DeckFields,   std::size(DeckFields),
     {"values", DeckValueCount, DeckLayout.valueNamesAt, DeckLayout.valueNameWidth, DeckLayout.valuesAt, true}},
    {RecordKind::Deckers, "decker", DeckerFields, std::size(DeckerFields), {"", 0, 0, 0, 0, false}},
};
// clang-format on

}  // namespace

const RecordFields& RecordFieldsOf(RecordKind kind) {
    for (const RecordFields& fields : AllRecordFields) {
        if (fields.kind == kind) return fields;
    }
    // A kind without a row gets the hosts' fields, so a new kind needs its own row.
    return AllRecordFields[0];
}
