// The sheets as text: the viewers' rows of each record, turned from code
// page 437 into UTF-8, joined into lines.
#include "driver/sheet_print.h"

#include "driver/utf8_text.h"
#include "records/viewers.h"

// Turns raw records into UTF-8 text: the kind picks the decoder and row filler, and a sheet is
// decoded only after its record's name has matched. No length comes with `bytes`, so the caller
// must pass a whole record of that kind.
void FillSheetRowsOf(RecordKind kind, const uint8_t* bytes, SheetRows& rows) {
    switch (kind) {
        case RecordKind::Hosts: FillHostSheetRows(DecodeHostRecord(bytes), rows); return;
        case RecordKind::Decks: FillDeckSheetRows(DecodeDeckRecord(bytes), rows); return;
        case RecordKind::Deckers: FillDeckerSheetRows(DecodeDeckerRecord(bytes), rows); return;
    }
}

bool RecordNameMatches(RecordKind kind, const uint8_t* bytes, const std::string* name) {
    if (name == nullptr) return true;
    return NamesMatchIgnoringCase(DecodeRecordName(bytes, RecordKindOf(kind).layout), *name);
}

void AppendPrintedSheet(std::string& out, RecordKind kind, const uint8_t* bytes, SheetRows& rows) {
    // `rows` still holds the previous sheet here, so the filling must replace it, or old rows
    // would print again.
    FillSheetRowsOf(kind, bytes, rows);
    for (const std::string& row : rows) {
        AppendUtf8FromCp437(out, row);
        // Added after the conversion, which would turn a byte 10 into a glyph.
        out += '\n';
    }
}

void AppendMatchingSheet(std::string& out, RecordKind kind, const uint8_t* bytes, const std::string* name,
                         SheetRows& rows, bool& sheetWritten) {
    if (!RecordNameMatches(kind, bytes, name)) return;
    // Written before a sheet, not after, so skipped records leave no gap: if only the first and
    // third match, one empty line parts them.
    if (sheetWritten) out += '\n';
    sheetWritten = true;
    AppendPrintedSheet(out, kind, bytes, rows);
}

std::string PrintedSheets(RecordKind kind, const RecordBytesList& records, const std::string* name) {
    std::string out;
    SheetRows rows;
    bool sheetWritten = false;
    for (const std::vector<uint8_t>& record : records)
        AppendMatchingSheet(out, kind, record.data(), name, rows, sheetWritten);
    return out;
}

void AppendNameLine(std::string& out, RecordKind kind, const uint8_t* bytes) {
    AppendUtf8FromCp437(out, TextView(DecodeRecordName(bytes, RecordKindOf(kind).layout)));
    out += '\n';
}
