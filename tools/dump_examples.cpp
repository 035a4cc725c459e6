// dump-record-examples: encodes one host, one deck and one decker record with
// our own writer (zvk_writer.h) and prints their bytes as annotated hex
// dumps in Markdown, the examples of docs/file-formats.md. That document's
// example section is this program's output, spliced in and checked by
// scripts/update-file-format-examples, so it cannot drift from the writer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/model/cp437.h"
#include "zvk_writer/zvk_writer.h"

namespace {

// A field that begins at `offset`, named in the note column of the line
// that holds its first byte.
struct FieldStart {
    int offset;
    const char* name;
};

// A stretch of the record that is shown; between two stretches the dump
// says in `skipped` what it leaves out.
struct ShownBytes {
    int from;
    int to;  // one past the last byte shown
    const char* skipped;
};

constexpr int BytesPerLine = 16;

// clang-format off
const FieldStart HostFields[] = {
    {0,    "name (length byte, then characters)"},
    {135,  "security"},
    {136,  "access"},
    {137,  "control"},
    {138,  "files"},
    {139,  "index"},
    {140,  "15 bytes not read"},
    {155,  "threshold name 1"},
    {411,  "threshold name 2"},
    {667,  "threshold name 3"},
    {923,  "threshold name 4"},
    {7579, "threshold name 30"},
    {7835, "thresholds 1 to 30"},
};
const ShownBytes HostShown[] = {
    {0,    1024, "threshold names 5 to 29: empty, all bytes 0"},
    {7568, 7865, nullptr},
};

const FieldStart DeckFields[] = {
    {0,    "type (length byte, then characters)"},
    {128,  "MPCP"},
    {129,  "Bod"},
    {130,  "evasion"},
    {131,  "masking"},
    {132,  "sensor"},
    {133,  "values 1 to 30"},
    {163,  "value name 1"},
    {291,  "value name 2"},
    {419,  "value name 3"},
    {547,  "value name 4"},
    {3875, "value name 30"},
};
const ShownBytes DeckShown[] = {
    {0,    672,  "value names 5 to 29: \"x\" (01 78, then 126 bytes 0), like value name 4"},
    {3872, 4003, nullptr},
};

const FieldStart DeckerFields[] = {
    {0,   "name (length byte, then characters)"},
    {128, "computer skill"},
};
const ShownBytes DeckerShown[] = {
    {0, 129, nullptr},
};
// clang-format on

// One character of the dump's text column: printable ASCII as itself, the
// letters above 127 as their code page 437 glyph, control bytes as a dot.
std::string ShownCharacter(uint8_t byte) {
    if (byte < 32 || byte == 127) return ".";
    if (byte < 127) return std::string(1, static_cast<char>(byte));
    char32_t c = Cp437ToUnicode[byte];
    std::string utf8;
    if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
    } else {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
    return utf8;
}

// The names of the fields that begin within [from, to), joined by ", ".
std::string FieldsStartingIn(const std::vector<FieldStart>& fields, int from, int to) {
    std::string names;
    for (const FieldStart& field : fields) {
        if (field.offset < from || field.offset >= to) continue;
        if (!names.empty()) names += ", ";
        names += std::to_string(field.offset) + ": " + field.name;
    }
    return names;
}

bool AllZero(const RecordBytes& bytes, int from, int to) {
    for (int i = from; i < to; ++i) {
        if (bytes[static_cast<size_t>(i)] != 0) return false;
    }
    return true;
}

// One dump line: decimal offset, the bytes in hex, their characters, and
// the fields that begin on the line.
void PrintLine(const RecordBytes& bytes, int from, int to, const std::vector<FieldStart>& fields) {
    char number[16];
    std::snprintf(number, sizeof number, "%6d ", from);
    std::string line = number;
    std::string text;
    for (int i = from; i < from + BytesPerLine; ++i) {
        if (i < to) {
            std::snprintf(number, sizeof number, " %02x", bytes[static_cast<size_t>(i)]);
            line += number;
            text += ShownCharacter(bytes[static_cast<size_t>(i)]);
        } else {
            line += "   ";
            text += " ";
        }
    }
    line += "  " + text + "  " + FieldsStartingIn(fields, from, to);
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%s\n", line.c_str());
}

// Runs of lines that are all 0 and begin no field show as one "*" line, as
// hexdump does; the record's last line is always shown, so the dump ends at
// the record's size.
void PrintStretch(const RecordBytes& bytes, const ShownBytes& shown, const std::vector<FieldStart>& fields) {
    bool inZeroRun = false;
    int recordEnd = static_cast<int>(bytes.size());
    for (int from = shown.from; from < shown.to; from += BytesPerLine) {
        int to = std::min(from + BytesPerLine, shown.to);
        bool quiet = AllZero(bytes, from, to) && FieldsStartingIn(fields, from, to).empty() && to != recordEnd;
        if (quiet) {
            if (!inZeroRun) std::printf("     *\n");
            inZeroRun = true;
            continue;
        }
        inZeroRun = false;
        PrintLine(bytes, from, to, fields);
    }
}

template <size_t FieldCount, size_t ShownCount>
void PrintDump(const char* heading, const char* about, const RecordBytes& bytes,
               const FieldStart (&fieldTable)[FieldCount], const ShownBytes (&shownTable)[ShownCount]) {
    std::vector<FieldStart> fields(fieldTable, fieldTable + FieldCount);
    std::printf("### %s\n\n%s\n\n```\noffset  bytes (hex)%38scharacters        fields starting here\n", heading, about,
                "");
    for (const ShownBytes& shown : shownTable) {
        PrintStretch(bytes, shown, fields);
        if (shown.skipped != nullptr) std::printf("   ...  (%s)\n", shown.skipped);
    }
    std::printf("```\n\n");
}

HostRecord ExampleHost() {
    HostRecord host;
    host.name = Cp437Text("Börsenknoten Frankfurt");
    host.security = 7;
    host.access = 9;
    host.control = 8;
    host.files = 10;
    host.index = 6;
    host.thresholdNames[0] = Cp437Text("Passiver Alarm");
    host.thresholds[0] = 3;
    host.thresholdNames[1] = Cp437Text("(frei)");
    host.thresholds[1] = 0;
    host.thresholdNames[2] = Cp437Text("Notfallprotokoll Ölwerk");
    host.thresholds[2] = -128;
    host.thresholdNames[3] = Cp437Text("Gegenmaßnahme");
    host.thresholds[3] = -2;
    host.thresholds[29] = 127;
    return host;
}

DeckRecord ExampleDeck() {
    DeckRecord deck;
    deck.type = Cp437Text("Nachtfalke MK II");
    deck.mpcp = 6;
    deck.bod = 4;
    deck.evasion = 3;
    deck.masking = 4;
    deck.sensor = 3;
    for (Text& name : deck.valueNames) name = MakeText("x");
    deck.valueNames[0] = Cp437Text("Speicher");
    deck.values[0] = 120;
    deck.valueNames[1] = Cp437Text("Computerfertigkeit des Deckers");
    deck.values[1] = 6;
    deck.valueNames[2] = Cp437Text("Kühlung");
    deck.values[2] = -1;
    return deck;
}

DeckerRecord ExampleDecker() {
    DeckerRecord decker;
    decker.name = Cp437Text("Anfänger Bernd");
    decker.computerSkill = -1;
    return decker;
}

}  // namespace

int main() {
    PrintDump("One host record (7,865 bytes)",
              "The host \"Börsenknoten Frankfurt\" with security 7, access 9, control 8, files 10 and index 6, and "
              "four named thresholds: \"Passiver Alarm\" 3, \"(frei)\" 0 (left off the sheet), \"Notfallprotokoll "
              "Ölwerk\" −128 and \"Gegenmaßnahme\" −2. Threshold 30 is 127 with an empty name (left off the sheet); "
              "the other thresholds are 0.",
              EncodeHostRecord(ExampleHost()), HostFields, HostShown);
    PrintDump("One deck record (4,003 bytes)",
              "The deck \"Nachtfalke MK II\" with MPCP 6, Bod 4, evasion 3, masking 4 and sensor 3, and the named "
              "values \"Speicher\" 120, \"Computerfertigkeit des Deckers\" 6 (left off the sheet) and \"Kühlung\" −1. "
              "Value slots 4 to 30 are named \"x\" with the value 0 (left off the sheet).",
              EncodeDeckRecord(ExampleDeck()), DeckFields, DeckShown);
    PrintDump("One decker record (129 bytes)", "The decker \"Anfänger Bernd\" with the computer skill −1.",
              EncodeDeckerRecord(ExampleDecker()), DeckerFields, DeckerShown);
    return 0;
}
