// Each record kind as a JSON object, written piece by piece: the keys are
// fixed, the numbers are -128..127 and every text byte has one escaped form,
// so a table for each replaces a general JSON library on this path (a DOM
// built for each record cost most of the export's time). Texts are decoded
// from code page 437 as the screen shows them, with a "_cut" flag beside
// each that is true when the stored length byte was above the field's
// capacity (the text is then cut to the field, as on the screen). The
// thirty slots of hosts and decks are all written, with "shown" telling
// whether the sheet has a row for them.
#include "driver/record_json.h"

#include <array>
#include <charconv>
#include <string_view>

#include "driver/base64.h"
#include "driver/record_fields.h"
#include "driver/utf8_text.h"
#include "records/viewers.h"

namespace {

// A number's digits, looked up rather than formatted each time.
struct Piece {
    char bytes[4];
    uint8_t length;
};

Piece PieceOf(std::string_view text) {
    Piece piece{};
    text.copy(piece.bytes, sizeof piece.bytes);
    piece.length = static_cast<uint8_t>(text.size());
    return piece;
}

std::array<Piece, 256> MakeNumberPieces() {
    std::array<Piece, 256> pieces{};
    for (int byte = 0; byte < 256; ++byte) pieces[byte] = PieceOf(std::to_string(static_cast<int8_t>(byte)));
    return pieces;
}

const std::array<Piece, 256> NumberPieces = MakeNumberPieces();

void AppendPiece(std::string& out, const Piece& piece) { out.append(piece.bytes, piece.length); }

void AppendNumber(std::string& out, uint8_t byte) { AppendPiece(out, NumberPieces[byte]); }

void AppendInteger(std::string& out, int64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// "key":"characters","key_cut":false for the text field of `width` at `field`.
void AppendTextField(std::string& out, std::string_view key, const uint8_t* field, int width) {
    const int capacity = width - 1;
    const bool cut = field[0] > capacity;
    out += '"';
    out += key;
    out += "\":\"";
    AppendJsonTextChars(out, field + 1, cut ? capacity : field[0]);
    out += "\",\"";
    out += key;
    out += cut ? "_cut\":true" : "_cut\":false";
}

void AppendField(std::string& out, const RecordField& field, const uint8_t* bytes) {
    out += ',';
    if (field.type == FieldType::Text) {
        AppendTextField(out, field.key, bytes + field.at, field.width);
        return;
    }
    out += '"';
    out += field.key;
    out += "\":";
    AppendNumber(out, bytes[field.at]);
}

bool SlotShown(const RecordSlots& slots, const uint8_t* name, uint8_t value) {
    if (slots.shownByName) return IsDeckSlotShown(DecodeTextField(name, slots.nameWidth));
    return IsThresholdShown(static_cast<int8_t>(value));
}

void AppendSlots(std::string& out, const RecordSlots& slots, const uint8_t* bytes) {
    out += ",\"";
    out += slots.key;
    out += "\":[";
    for (int i = 0; i < slots.count; ++i) {
        const uint8_t* name = bytes + slots.nameAt + i * slots.nameWidth;
        const uint8_t value = bytes[slots.valueAt + i];
        out += i == 0 ? "{\"slot\":" : ",{\"slot\":";
        AppendInteger(out, i + 1);
        out += ',';
        AppendTextField(out, "name", name, slots.nameWidth);
        out += ",\"value\":";
        AppendNumber(out, value);
        out += SlotShown(slots, name, value) ? ",\"shown\":true}" : ",\"shown\":false}";
    }
    out += ']';
}

}  // namespace

// Every byte but three is its glyph in UTF-8, as the text export writes it;
// byte 0, the quote and the backslash are JSON's escapes.
void AppendJsonTextChars(std::string& out, const uint8_t* chars, int length) {
    const char* text = reinterpret_cast<const char*>(chars);
    int from = 0;
    for (int i = 0; i < length; ++i) {
        const char* escape = chars[i] == 0 ? "\\u0000" : chars[i] == '"' ? "\\\"" : chars[i] == '\\' ? "\\\\" : nullptr;
        if (escape == nullptr) continue;
        AppendUtf8FromCp437(out, std::string_view(text + from, static_cast<size_t>(i - from)));
        out += escape;
        from = i + 1;
    }
    AppendUtf8FromCp437(out, std::string_view(text + from, static_cast<size_t>(length - from)));
}

void AppendRecordJson(std::string& out, RecordKind kind, int64_t number, const uint8_t* bytes, bool withRaw) {
    const RecordFields& fields = RecordFieldsOf(kind);
    out += "{\"record\":";
    AppendInteger(out, number);
    for (int i = 0; i < fields.fieldCount; ++i) AppendField(out, fields.fields[i], bytes);
    if (fields.slots.count > 0) AppendSlots(out, fields.slots, bytes);
    if (withRaw) {
        out += ",\"raw\":\"";
        AppendBase64(out, bytes, RecordKindOf(kind).layout.size);
        out += '"';
    }
    out += "}\n";
}
