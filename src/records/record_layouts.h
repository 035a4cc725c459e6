// Where the fields of the three zvk records lie: record sizes, offsets and
// widths in bytes from a record's start. Named once here, and read by the
// decoders (record_formats.cpp), the record picker and the viewers that
// hand it a layout, and our own writer of record files (tools/zvk_writer).
#pragma once

#include <cstdint>

constexpr int HostThresholdCount = 30;
constexpr int DeckValueCount = 30;

// What the record picker needs of a layout: the record's size and the width
// of its leading name field (the length byte included).
struct RecordLayout {
    uint16_t size;
    int nameWidth;
};

/* HostRecord, 7865 bytes. Offsets in decimal from the record's start.
 *
 *   offset  width  field            encoding
 *        0    135  name             length byte + up to 134 CP437 chars
 *      135      1  security         signed byte
 *      136      1  access           signed byte
 *      137      1  control          signed byte
 *      138      1  files            signed byte
 *      139      1  index            signed byte
 *      140     15  (unused)         ignored
 *      155   7680  threshold names  30 fields of 256 bytes: length byte +
 *                                   up to 255 chars; name i at 155+256(i-1)
 *     7835     30  thresholds       30 signed bytes; threshold i at 7834+i
 */
struct HostRecordLayout {
    RecordLayout record;
    int securityAt, accessAt, controlAt, filesAt, indexAt;
    int unusedAt, unusedWidth;
    int thresholdNamesAt, thresholdNameWidth;
    int thresholdsAt;
};

constexpr HostRecordLayout HostLayout{
    .record = {.size = 7865, .nameWidth = 135},
    .securityAt = 135,
    .accessAt = 136,
    .controlAt = 137,
    .filesAt = 138,
    .indexAt = 139,
    .unusedAt = 140,
    .unusedWidth = 15,
    .thresholdNamesAt = 155,
    .thresholdNameWidth = 256,
    .thresholdsAt = 7835,
};

/* DeckRecord, 4003 bytes.
 *
 *   offset  width  field        encoding
 *        0    128  type         length byte + up to 127 CP437 chars
 *      128      1  MPCP         signed byte
 *      129      1  Bod          signed byte
 *      130      1  evasion      signed byte
 *      131      1  masking      signed byte
 *      132      1  sensor       signed byte
 *      133     30  values       30 signed bytes; value i at 132+i
 *      163   3840  value names  30 fields of 128 bytes: length byte + up to
 *                               127 chars; name i at 163+128(i-1), the last
 *                               one ending at the record's end (4002)
 */
struct DeckRecordLayout {
    RecordLayout record;
    int mpcpAt, bodAt, evasionAt, maskingAt, sensorAt;
    int valuesAt;
    int valueNamesAt, valueNameWidth;
};

constexpr DeckRecordLayout DeckLayout{
    .record = {.size = 4003, .nameWidth = 128},
    .mpcpAt = 128,
    .bodAt = 129,
    .evasionAt = 130,
    .maskingAt = 131,
    .sensorAt = 132,
    .valuesAt = 133,
    .valueNamesAt = 163,
    .valueNameWidth = 128,
};

/* DeckerRecord, 129 bytes.
 *
 *   offset  width  field           encoding
 *        0    128  name            length byte + up to 127 CP437 chars
 *      128      1  computer skill  signed byte
 */
struct DeckerRecordLayout {
    RecordLayout record;
    int computerSkillAt;
};

constexpr DeckerRecordLayout DeckerLayout{
    .record = {.size = 129, .nameWidth = 128},
    .computerSkillAt = 128,
};

constexpr uint16_t HostRecordSize = HostLayout.record.size;
constexpr uint16_t DeckRecordSize = DeckLayout.record.size;
constexpr uint16_t DeckerRecordSize = DeckerLayout.record.size;

// The layouts must add up to their records: each one's last field ends at
// its last byte.
static_assert(HostLayout.thresholdsAt + HostThresholdCount == HostRecordSize);
static_assert(HostLayout.thresholdNamesAt + HostThresholdCount * HostLayout.thresholdNameWidth ==
              HostLayout.thresholdsAt);
static_assert(DeckLayout.valueNamesAt + DeckValueCount * DeckLayout.valueNameWidth == DeckRecordSize);
static_assert(DeckLayout.valuesAt + DeckValueCount == DeckLayout.valueNamesAt);
static_assert(DeckerLayout.computerSkillAt + 1 == DeckerRecordSize);
