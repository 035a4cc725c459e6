// Decoding of the three record layouts from their file bytes. Nothing is
// checked or converted beyond what a field's encoding says: numbers are
// signed bytes, texts a length byte and characters in a fixed-width field.
#include "records/record_formats.h"

#include <algorithm>

namespace {

int8_t DecodeNumber(const uint8_t* bytes, int offset) { return static_cast<int8_t>(bytes[offset]); }

bool IsTextFieldCut(const uint8_t* field, int width) { return field[0] > width - 1; }

}  // namespace

Text DecodeTextField(const uint8_t* field, int width) {
    // An over-long length byte is cut to the field, so no text is ever taken
    // from the bytes of the next field.
    return MakeTextFromBytes(field + 1, field[0], width - 1);
}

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
namespace {
constexpr int HostNameWidth = 135;
constexpr int HostSecurityAt = 135;
constexpr int HostAccessAt = 136;
constexpr int HostControlAt = 137;
constexpr int HostFilesAt = 138;
constexpr int HostIndexAt = 139;
constexpr int HostThresholdNamesAt = 155;
constexpr int HostThresholdNameWidth = 256;
constexpr int HostThresholdsAt = 7835;
}  // namespace

HostRecord DecodeHostRecord(const uint8_t* bytes) {
    HostRecord host;
    host.name = DecodeTextField(bytes, HostNameWidth);
    host.security = DecodeNumber(bytes, HostSecurityAt);
    host.access = DecodeNumber(bytes, HostAccessAt);
    host.control = DecodeNumber(bytes, HostControlAt);
    host.files = DecodeNumber(bytes, HostFilesAt);
    host.index = DecodeNumber(bytes, HostIndexAt);
    for (int i = 0; i < HostThresholdCount; ++i) {
        host.thresholdNames[i] =
            DecodeTextField(bytes + HostThresholdNamesAt + HostThresholdNameWidth * i, HostThresholdNameWidth);
        host.thresholds[i] = DecodeNumber(bytes, HostThresholdsAt + i);
    }
    return host;
}

HostTextCuts FindHostTextCuts(const uint8_t* bytes) {
    HostTextCuts cuts;
    cuts.name = IsTextFieldCut(bytes, HostNameWidth);
    for (int i = 0; i < HostThresholdCount; ++i) {
        cuts.thresholdNames[i] =
            IsTextFieldCut(bytes + HostThresholdNamesAt + HostThresholdNameWidth * i, HostThresholdNameWidth);
    }
    return cuts;
}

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
namespace {
constexpr int DeckTypeWidth = 128;
constexpr int DeckMpcpAt = 128;
constexpr int DeckBodAt = 129;
constexpr int DeckEvasionAt = 130;
constexpr int DeckMaskingAt = 131;
constexpr int DeckSensorAt = 132;
constexpr int DeckValuesAt = 133;
constexpr int DeckValueNamesAt = 163;
constexpr int DeckValueNameWidth = 128;
}  // namespace

DeckRecord DecodeDeckRecord(const uint8_t* bytes) {
    DeckRecord deck;
    deck.type = DecodeTextField(bytes, DeckTypeWidth);
    deck.mpcp = DecodeNumber(bytes, DeckMpcpAt);
    deck.bod = DecodeNumber(bytes, DeckBodAt);
    deck.evasion = DecodeNumber(bytes, DeckEvasionAt);
    deck.masking = DecodeNumber(bytes, DeckMaskingAt);
    deck.sensor = DecodeNumber(bytes, DeckSensorAt);
    for (int i = 0; i < DeckValueCount; ++i) {
        deck.values[i] = DecodeNumber(bytes, DeckValuesAt + i);
        deck.valueNames[i] = DecodeTextField(bytes + DeckValueNamesAt + DeckValueNameWidth * i, DeckValueNameWidth);
    }
    return deck;
}

DeckTextCuts FindDeckTextCuts(const uint8_t* bytes) {
    DeckTextCuts cuts;
    cuts.type = IsTextFieldCut(bytes, DeckTypeWidth);
    for (int i = 0; i < DeckValueCount; ++i) {
        cuts.valueNames[i] = IsTextFieldCut(bytes + DeckValueNamesAt + DeckValueNameWidth * i, DeckValueNameWidth);
    }
    return cuts;
}

/* DeckerRecord, 129 bytes.
 *
 *   offset  width  field           encoding
 *        0    128  name            length byte + up to 127 CP437 chars
 *      128      1  computer skill  signed byte
 */
namespace {
constexpr int DeckerNameWidth = 128;
constexpr int DeckerSkillAt = 128;
}  // namespace

DeckerRecord DecodeDeckerRecord(const uint8_t* bytes) {
    DeckerRecord decker;
    decker.name = DecodeTextField(bytes, DeckerNameWidth);
    decker.computerSkill = DecodeNumber(bytes, DeckerSkillAt);
    return decker;
}

DeckerTextCuts FindDeckerTextCuts(const uint8_t* bytes) {
    DeckerTextCuts cuts;
    cuts.name = IsTextFieldCut(bytes, DeckerNameWidth);
    return cuts;
}

namespace {

struct NameFieldWidth {
    uint16_t recordSize;
    int width;
};

// clang-format off
constexpr NameFieldWidth NameFieldWidths[] = {
    {HostRecordSize,   HostNameWidth},
    {DeckRecordSize,   DeckTypeWidth},
    {DeckerRecordSize, DeckerNameWidth},
};
// clang-format on

int NameWidthFor(uint16_t recordSize) {
    for (const NameFieldWidth& entry : NameFieldWidths) {
        if (entry.recordSize == recordSize) return entry.width;
    }
    return std::min<int>(recordSize, MaxTextLength + 1);
}

}  // namespace

Text DecodeRecordName(const uint8_t* bytes, uint16_t recordSize) {
    if (recordSize == 0) return Text{};
    return DecodeTextField(bytes, NameWidthFor(recordSize));
}
