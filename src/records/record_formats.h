// The three record layouts of the zvk files (hosts, decks, deckers) as
// plain structs, decoded from exactly the bytes of one record, and the
// leading name that the record picker lists. Where each field lies is
// record_layouts.h; the bytes come from files.h; the sheets that show the
// fields are in the viewers.
#pragma once

#include <cstdint>

#include "platform/model/text.h"
#include "records/record_layouts.h"

struct HostRecord {
    Text name;  // capacity 134
    int8_t security = 0;
    int8_t access = 0;
    int8_t control = 0;
    int8_t files = 0;
    int8_t index = 0;
    Text thresholdNames[HostThresholdCount];  // capacity 255 each
    int8_t thresholds[HostThresholdCount] = {};
};

struct DeckRecord {
    Text type;  // capacity 127
    int8_t mpcp = 0;
    int8_t bod = 0;
    int8_t evasion = 0;
    int8_t masking = 0;
    int8_t sensor = 0;
    int8_t values[DeckValueCount] = {};
    Text valueNames[DeckValueCount];  // capacity 127 each
};

struct DeckerRecord {
    Text name;  // capacity 127
    int8_t computerSkill = 0;
};

// Which texts of a record have a length byte above their field's capacity;
// the decoders cut those to the field.
struct HostTextCuts {
    bool name = false;
    bool thresholdNames[HostThresholdCount] = {};
};

struct DeckTextCuts {
    bool type = false;
    bool valueNames[DeckValueCount] = {};
};

struct DeckerTextCuts {
    bool name = false;
};

// Each decoder reads exactly one record of its size at `bytes`.
HostRecord DecodeHostRecord(const uint8_t* bytes);
DeckRecord DecodeDeckRecord(const uint8_t* bytes);
DeckerRecord DecodeDeckerRecord(const uint8_t* bytes);

// The cut texts of one record of its size at `bytes`.
HostTextCuts FindHostTextCuts(const uint8_t* bytes);
DeckTextCuts FindDeckTextCuts(const uint8_t* bytes);
DeckerTextCuts FindDeckerTextCuts(const uint8_t* bytes);

// The leading text of a record of `layout`: the host name, deck type or
// decker name, cut to its field's capacity (134 for hosts, 127 for decks and
// deckers), so no name reaches past its field.
Text DecodeRecordName(const uint8_t* bytes, const RecordLayout& layout);

// The text in a field of `width` bytes at `field`: the length byte, cut to
// the capacity width - 1, then that many characters.
Text DecodeTextField(const uint8_t* field, int width);
