// The sheets as text: the viewers' rows of each record, turned from code
// page 437 into UTF-8, joined into lines.
#include "driver/sheet_print.h"

#include "driver/utf8_text.h"
#include "records/viewers.h"

SheetRows SheetRowsOf(RecordKind kind, const uint8_t* bytes) {
    switch (kind) {
        case RecordKind::Hosts: return HostSheetRows(DecodeHostRecord(bytes));
        case RecordKind::Decks: return DeckSheetRows(DecodeDeckRecord(bytes));
        case RecordKind::Deckers: return DeckerSheetRows(DecodeDeckerRecord(bytes));
    }
    return {};
}

bool RecordNameMatches(RecordKind kind, const uint8_t* bytes, const std::string* name) {
    if (name == nullptr) return true;
    return NamesMatchIgnoringCase(DecodeRecordName(bytes, RecordKindOf(kind).layout), *name);
}

std::string PrintedSheets(RecordKind kind, const RecordBytesList& records, const std::string* name) {
    std::string out;
    bool first = true;
    for (const std::vector<uint8_t>& record : records) {
        if (!RecordNameMatches(kind, record.data(), name)) continue;
        if (!first) out += '\n';
        first = false;
        for (const std::string& row : SheetRowsOf(kind, record.data())) out += Utf8FromCp437(row) + '\n';
    }
    return out;
}

std::string NameLines(RecordKind kind, const RecordBytesList& records) {
    std::string out;
    for (const std::vector<uint8_t>& record : records) {
        Text name = DecodeRecordName(record.data(), RecordKindOf(kind).layout);
        out += Utf8FromCp437(TextView(name)) + '\n';
    }
    return out;
}
