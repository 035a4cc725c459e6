// Decoding of the three records from their file bytes, at the offsets of
// record_layouts.h. Nothing is
// checked or converted beyond what a field's encoding says: numbers are
// signed bytes, texts a length byte and characters in a fixed-width field.
#include "records/record_formats.h"

#include <algorithm>
#include <cstring>

namespace {

int8_t DecodeNumber(const uint8_t* bytes, int offset) { return static_cast<int8_t>(bytes[offset]); }

bool IsTextFieldCut(const uint8_t* field, int width) { return field[0] > width - 1; }

// A text field into `text`, which is still empty (every character zero).
// An over-long length byte is cut to the field, so no text is ever taken
// from the bytes of the next field. The records' texts are decoded in
// place: a sheet export decodes a record for every line it writes, and a
// whole text made and then copied in would be most of that work.
void DecodeTextFieldInto(Text& text, const uint8_t* field, int width) {
    const int length = std::min({static_cast<int>(field[0]), width - 1, MaxTextLength});
    text.length = static_cast<uint8_t>(length);
    std::memcpy(text.chars, field + 1, static_cast<size_t>(length));
}

}  // namespace

Text DecodeTextField(const uint8_t* field, int width) {
    Text text;
    DecodeTextFieldInto(text, field, width);
    return text;
}

HostRecord DecodeHostRecord(const uint8_t* bytes) {
    HostRecord host;
    DecodeTextFieldInto(host.name, bytes, HostLayout.record.nameWidth);
    host.security = DecodeNumber(bytes, HostLayout.securityAt);
    host.access = DecodeNumber(bytes, HostLayout.accessAt);
    host.control = DecodeNumber(bytes, HostLayout.controlAt);
    host.files = DecodeNumber(bytes, HostLayout.filesAt);
    host.index = DecodeNumber(bytes, HostLayout.indexAt);
    for (int i = 0; i < HostThresholdCount; ++i) {
        DecodeTextFieldInto(host.thresholdNames[i],
                            bytes + HostLayout.thresholdNamesAt + HostLayout.thresholdNameWidth * i,
                            HostLayout.thresholdNameWidth);
        host.thresholds[i] = DecodeNumber(bytes, HostLayout.thresholdsAt + i);
    }
    return host;
}

HostTextCuts FindHostTextCuts(const uint8_t* bytes) {
    HostTextCuts cuts;
    cuts.name = IsTextFieldCut(bytes, HostLayout.record.nameWidth);
    for (int i = 0; i < HostThresholdCount; ++i) {
        cuts.thresholdNames[i] = IsTextFieldCut(bytes + HostLayout.thresholdNamesAt + HostLayout.thresholdNameWidth * i,
                                                HostLayout.thresholdNameWidth);
    }
    return cuts;
}

DeckRecord DecodeDeckRecord(const uint8_t* bytes) {
    DeckRecord deck;
    DecodeTextFieldInto(deck.type, bytes, DeckLayout.record.nameWidth);
    deck.mpcp = DecodeNumber(bytes, DeckLayout.mpcpAt);
    deck.bod = DecodeNumber(bytes, DeckLayout.bodAt);
    deck.evasion = DecodeNumber(bytes, DeckLayout.evasionAt);
    deck.masking = DecodeNumber(bytes, DeckLayout.maskingAt);
    deck.sensor = DecodeNumber(bytes, DeckLayout.sensorAt);
    for (int i = 0; i < DeckValueCount; ++i) {
        deck.values[i] = DecodeNumber(bytes, DeckLayout.valuesAt + i);
        DecodeTextFieldInto(deck.valueNames[i], bytes + DeckLayout.valueNamesAt + DeckLayout.valueNameWidth * i,
                            DeckLayout.valueNameWidth);
    }
    return deck;
}

DeckTextCuts FindDeckTextCuts(const uint8_t* bytes) {
    DeckTextCuts cuts;
    cuts.type = IsTextFieldCut(bytes, DeckLayout.record.nameWidth);
    for (int i = 0; i < DeckValueCount; ++i) {
        cuts.valueNames[i] =
            IsTextFieldCut(bytes + DeckLayout.valueNamesAt + DeckLayout.valueNameWidth * i, DeckLayout.valueNameWidth);
    }
    return cuts;
}

DeckerRecord DecodeDeckerRecord(const uint8_t* bytes) {
    DeckerRecord decker;
    DecodeTextFieldInto(decker.name, bytes, DeckerLayout.record.nameWidth);
    decker.computerSkill = DecodeNumber(bytes, DeckerLayout.computerSkillAt);
    return decker;
}

DeckerTextCuts FindDeckerTextCuts(const uint8_t* bytes) {
    DeckerTextCuts cuts;
    cuts.name = IsTextFieldCut(bytes, DeckerLayout.record.nameWidth);
    return cuts;
}

Text DecodeRecordName(const uint8_t* bytes, const RecordLayout& layout) {
    return DecodeTextField(bytes, layout.nameWidth);
}
