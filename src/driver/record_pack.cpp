// Reading a JSON line with nlohmann::json and writing each field's bytes
// where record_fields.h says. A text flagged "_cut" gets a length byte one
// above its capacity, so that --json shows it cut and flagged again; it must
// then fill its field, as --json writes a cut text.
#include "driver/record_pack.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "driver/base64.h"
#include "driver/record_fields.h"
#include "driver/record_json.h"
#include "driver/utf8_text.h"
#include "platform/model/utf8.h"

namespace {

using Json = nlohmann::json;

// The line's own fields that only describe the file: never read.
bool IsDescriptiveKey(const std::string& key) { return key == "record" || key == "slot" || key == "shown"; }

bool Refuse(PackProblem& problem, std::string field, std::string reason) {
    problem = {std::move(field), std::move(reason)};
    return false;
}

// A control character (below U+0020, U+007F, U+0080 to U+009F) would act
// on the terminal that shows the message: the reason names it by its code
// alone, as it shows every value from the line (ShownValue).
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string CharacterName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c == 0xFFFD) return "a broken UTF-8 sequence";
    if (IsControl(c)) return code;
    std::string text;
    AppendUtf8(text, c);
    return "'" + text + "' (" + code + ")";
}

// A long value (a line may hold a megabyte in one string) is cut to its
// start, on a character's first byte, so the reason stays one short line.
std::string Shortened(const std::string& shown) {
    constexpr size_t Longest = 60;
    constexpr size_t Kept = 40;
    if (shown.size() <= Longest) return shown;
    size_t cut = Kept;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    return shown.substr(0, cut) + "... (" + std::to_string(shown.size()) + " bytes in all)";
}

// A value from the line as the reason shows it: an array by its length and
// an object by what it is (writing one out walks its nesting, which a line
// may make deeper than the stack), anything else as its JSON, where the
// controls below U+0020 are escaped already, and DEL and the C1 controls
// (which come through as UTF-8) escaped the same way.
std::string ShownValue(const Json& value) {
    if (value.is_array()) return "an array of length " + std::to_string(value.size());
    if (value.is_object()) return "an object";
    const std::string dumped = value.dump();
    std::string shown;
    for (size_t at = 0; at < dumped.size(); ++at) {
        const auto byte = static_cast<unsigned char>(dumped[at]);
        const auto next = at + 1 < dumped.size() ? static_cast<unsigned char>(dumped[at + 1]) : 0;
        if (byte == 0x7F) {
            shown += "\\u007f";
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(next));
            shown += escaped;
            ++at;
        } else {
            shown += dumped[at];
        }
    }
    return Shortened(shown);
}

bool PackNumber(const Json& object, const std::string& key, const std::string& path, uint8_t& byte,
                PackProblem& problem) {
    auto found = object.find(key);
    if (found == object.end()) return Refuse(problem, path, "missing");
    if (!found->is_number_integer()) return Refuse(problem, path, "not an integer: " + ShownValue(*found));
    if (found->is_number_unsigned() ? found->get<uint64_t>() > 127
                                    : found->get<int64_t>() < -128 || found->get<int64_t>() > 127) {
        return Refuse(problem, path, ShownValue(*found) + " is outside -128..127");
    }
    byte = static_cast<uint8_t>(static_cast<int8_t>(found->get<int64_t>()));
    return true;
}

bool PackText(const Json& object, const std::string& key, const std::string& path, uint8_t* field, int width,
              PackProblem& problem) {
    const int capacity = width - 1;
    auto found = object.find(key);
    if (found == object.end()) return Refuse(problem, path, "missing");
    if (!found->is_string()) return Refuse(problem, path, "not a string: " + ShownValue(*found));
    char32_t missing = 0;
    std::optional<std::string> bytes = Cp437FromGlyphs(found->get_ref<const std::string&>(), missing);
    if (!bytes) return Refuse(problem, path, CharacterName(missing) + " has no code page 437 byte");
    const int length = static_cast<int>(bytes->size());
    if (length > capacity) {
        return Refuse(problem, path,
                      std::to_string(length) + " characters; the field holds " + std::to_string(capacity));
    }
    bool cut = false;
    auto cutFlag = object.find(key + "_cut");
    if (cutFlag != object.end()) {
        if (!cutFlag->is_boolean()) return Refuse(problem, path + "_cut", "not true or false: " + ShownValue(*cutFlag));
        cut = cutFlag->get<bool>();
    }
    if (cut && capacity == 255) return Refuse(problem, path + "_cut", "a length byte cannot be above 255");
    if (cut && length != capacity) {
        return Refuse(problem, path + "_cut",
                      "true needs the text to fill its " + std::to_string(capacity) + " characters");
    }
    field[0] = static_cast<uint8_t>(cut ? capacity + 1 : length);
    bytes->copy(reinterpret_cast<char*>(field + 1), static_cast<size_t>(length));
    return true;
}

bool PackField(const Json& object, const RecordField& field, const std::string& prefix, uint8_t* record,
               PackProblem& problem) {
    std::string path = prefix + field.key;
    if (field.type == FieldType::Number) return PackNumber(object, field.key, path, record[field.at], problem);
    return PackText(object, field.key, path, record + field.at, field.width, problem);
}

bool PackSlots(const Json& object, const RecordSlots& slots, uint8_t* record, PackProblem& problem) {
    auto found = object.find(slots.key);
    if (found == object.end()) return Refuse(problem, slots.key, "missing");
    if (!found->is_array() || found->size() != static_cast<size_t>(slots.count)) {
        return Refuse(problem, slots.key, "not an array of " + std::to_string(slots.count) + " slots");
    }
    for (int i = 0; i < slots.count; ++i) {
        const Json& slot = (*found)[static_cast<size_t>(i)];
        std::string prefix = std::string(slots.key) + "[" + std::to_string(i) + "].";
        if (!slot.is_object()) return Refuse(problem, prefix.substr(0, prefix.size() - 1), "not an object");
        if (!PackText(slot, "name", prefix + "name", record + slots.nameAt + i * slots.nameWidth, slots.nameWidth,
                      problem)) {
            return false;
        }
        if (!PackNumber(slot, "value", prefix + "value", record[slots.valueAt + i], problem)) return false;
    }
    return true;
}

bool PackFromFields(const Json& object, const RecordFields& fields, uint8_t* record, PackProblem& problem) {
    for (int i = 0; i < fields.fieldCount; ++i) {
        if (!PackField(object, fields.fields[i], "", record, problem)) return false;
    }
    return fields.slots.count == 0 || PackSlots(object, fields.slots, record, problem);
}

// Each field given beside "raw" against what "raw" holds there; false with
// the first that differs.
bool AgreesWithRaw(const Json& given, const Json& fromRaw, const std::string& path, PackProblem& problem) {
    if (given.is_object() && fromRaw.is_object()) {
        for (const auto& [key, value] : given.items()) {
            if (key == "raw" || IsDescriptiveKey(key) || !fromRaw.contains(key)) continue;
            std::string inner = path.empty() ? key : path + "." + key;
            if (!AgreesWithRaw(value, fromRaw.at(key), inner, problem)) return false;
        }
        return true;
    }
    if (given.is_array() && fromRaw.is_array() && given.size() == fromRaw.size()) {
        for (size_t i = 0; i < given.size(); ++i) {
            if (!AgreesWithRaw(given[i], fromRaw[i], path + "[" + std::to_string(i) + "]", problem)) return false;
        }
        return true;
    }
    if (given == fromRaw) return true;
    return Refuse(
        problem, path,
        ShownValue(given) + " here but " + ShownValue(fromRaw) + " in raw (leave out raw to write the fields)");
}

bool PackFromRaw(RecordKind kind, const Json& object, std::vector<uint8_t>& record, PackProblem& problem) {
    const Json& raw = object.at("raw");
    if (!raw.is_string()) return Refuse(problem, "raw", "not a string: " + ShownValue(raw));
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(raw.get_ref<const std::string&>(), bytes)) return Refuse(problem, "raw", "not base64");
    if (bytes.size() != record.size()) {
        return Refuse(problem, "raw",
                      std::to_string(bytes.size()) + " bytes; a " + RecordFieldsOf(kind).noun + " record is " +
                          std::to_string(record.size()));
    }
    std::string line;
    AppendRecordJson(line, kind, 0, bytes.data(), false);
    if (!AgreesWithRaw(object, Json::parse(line), "", problem)) return false;
    record = std::move(bytes);
    return true;
}

}  // namespace

bool PackRecordLine(RecordKind kind, std::string_view line, std::vector<uint8_t>& record, PackProblem& problem) {
    record.assign(RecordKindOf(kind).layout.size, 0);
    Json object;
    try {
        object = Json::parse(line);
    } catch (const Json::parse_error& error) {
        return Refuse(problem, "", "not JSON (at byte " + std::to_string(error.byte) + ")");
    } catch (const Json::out_of_range&) {
        // A number beyond a double's range, such as 1e999: JSON allows it,
        // the library holds no value for it.
        return Refuse(problem, "", "a number too large to read");
    }
    if (!object.is_object()) return Refuse(problem, "", "not a JSON object");
    if (object.contains("raw")) return PackFromRaw(kind, object, record, problem);
    return PackFromFields(object, RecordFieldsOf(kind), record.data(), problem);
}
