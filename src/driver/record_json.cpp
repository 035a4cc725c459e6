// Each record kind as a JSON object. Texts are decoded from code page 437
// to UTF-8 as the screen shows them, with a "_cut" flag beside each that is
// true when the stored length byte was above the field's capacity (the
// text is then cut to the field, as on the screen). The thirty slots of
// hosts and decks are all written, with "shown" telling whether the sheet
// has a row for them.
#include "driver/record_json.h"

#include "driver/utf8_text.h"
#include "records/viewers.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Utf8Of(const Text& text) { return Utf8FromCp437(TextView(text)); }

Json HostJson(int number, const uint8_t* bytes) {
    HostRecord host = DecodeHostRecord(bytes);
    HostTextCuts cuts = FindHostTextCuts(bytes);
    Json object;
    object["record"] = number;
    object["name"] = Utf8Of(host.name);
    object["name_cut"] = cuts.name;
    object["security"] = host.security;
    object["access"] = host.access;
    object["control"] = host.control;
    object["files"] = host.files;
    object["index"] = host.index;
    Json slots = Json::array();
    for (int i = 0; i < HostThresholdCount; ++i) {
        slots.push_back({{"slot", i + 1},
                         {"name", Utf8Of(host.thresholdNames[i])},
                         {"name_cut", cuts.thresholdNames[i]},
                         {"value", host.thresholds[i]},
                         {"shown", IsThresholdShown(host.thresholds[i])}});
    }
    object["thresholds"] = slots;
    return object;
}

Json DeckJson(int number, const uint8_t* bytes) {
    DeckRecord deck = DecodeDeckRecord(bytes);
    DeckTextCuts cuts = FindDeckTextCuts(bytes);
    Json object;
    object["record"] = number;
    object["type"] = Utf8Of(deck.type);
    object["type_cut"] = cuts.type;
    object["mpcp"] = deck.mpcp;
    object["bod"] = deck.bod;
    object["evasion"] = deck.evasion;
    object["masking"] = deck.masking;
    object["sensor"] = deck.sensor;
    Json slots = Json::array();
    for (int i = 0; i < DeckValueCount; ++i) {
        slots.push_back({{"slot", i + 1},
                         {"name", Utf8Of(deck.valueNames[i])},
                         {"name_cut", cuts.valueNames[i]},
                         {"value", deck.values[i]},
                         {"shown", IsDeckSlotShown(deck.valueNames[i])}});
    }
    object["values"] = slots;
    return object;
}

Json DeckerJson(int number, const uint8_t* bytes) {
    DeckerRecord decker = DecodeDeckerRecord(bytes);
    Json object;
    object["record"] = number;
    object["name"] = Utf8Of(decker.name);
    object["name_cut"] = FindDeckerTextCuts(bytes).name;
    object["computer_skill"] = decker.computerSkill;
    return object;
}

}  // namespace

nlohmann::ordered_json RecordJson(RecordKind kind, int number, const uint8_t* bytes) {
    switch (kind) {
        case RecordKind::Hosts: return HostJson(number, bytes);
        case RecordKind::Decks: return DeckJson(number, bytes);
        case RecordKind::Deckers: return DeckerJson(number, bytes);
    }
    return {};
}

std::string JsonLines(RecordKind kind, const RecordBytesList& records) {
    std::string out;
    for (size_t i = 0; i < records.size(); ++i) {
        out += RecordJson(kind, static_cast<int>(i), records[i].data()).dump() + '\n';
    }
    return out;
}
