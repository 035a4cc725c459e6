// Encoding of the three records into file bytes at the offsets of
// records/record_layouts.h, and writing them.
#include "zvk_writer/zvk_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Each encoder starts from a block of filler bytes of the layout's record size and overwrites
// single fields in place, so bytes that no field claims keep the filler. A text field is one
// length byte followed by at most width - 1 characters, and a number is one byte. WriteZvkFolder
// runs the encoders over each list, joins the blocks and writes one file per record kind. The
// encoders copy characters unchanged, so UTF-8 text has to go through Cp437Text before it is put
// into a record.
void PutText(RecordBytes& bytes, int offset, int width, const Text& text) {
    // The length byte uses up one byte of the width: with width 16, a text of 20 characters is
    // stored as length 15 and its first 15 characters.
    int length = std::min<int>(text.length, width - 1);
    bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(length);
    std::copy(text.chars, text.chars + length, bytes.begin() + offset + 1);
}

// Negative values are stored in two's complement, so -1 becomes 0xFF.
void PutNumber(RecordBytes& bytes, int offset, int8_t value) {
    bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
}

struct Cp437Letter {
    std::string_view utf8;
    char cp437;
};

// clang-format off
constexpr Cp437Letter Cp437Letters[] = {
    {"\xC3\xA4", '\x84'},  // ä
    {"\xC3\xB6", '\x94'},  // ö
    {"\xC3\xBC", '\x81'},  // ü
    {"\xC3\x84", '\x8E'},  // Ä
    {"\xC3\x96", '\x99'},  // Ö
    {"\xC3\x9C", '\x9A'},  // Ü
    {"\xC3\x9F", '\xE1'},  // ß
    {"\xC3\xA9", '\x82'},  // é
};
// clang-format on

}  // namespace

RecordBytes EncodeHostRecord(const HostRecord& host, uint8_t filler) {
    constexpr const HostRecordLayout& at = HostLayout;
    // The vector gets its full size here because the Put functions never grow it; every field's
    // offset plus width must fit within this size.
    RecordBytes bytes(at.record.size, filler);
    PutText(bytes, 0, at.record.nameWidth, host.name);
    PutNumber(bytes, at.securityAt, host.security);
    PutNumber(bytes, at.accessAt, host.access);
    PutNumber(bytes, at.controlAt, host.control);
    PutNumber(bytes, at.filesAt, host.files);
    PutNumber(bytes, at.indexAt, host.index);
    for (int i = 0; i < HostThresholdCount; ++i) {
        // Names and values lie in two separate runs: for i = 2 the name starts two name widths
        // after thresholdNamesAt, while its value is the single byte at thresholdsAt + 2.
        PutText(bytes, at.thresholdNamesAt + at.thresholdNameWidth * i, at.thresholdNameWidth, host.thresholdNames[i]);
        PutNumber(bytes, at.thresholdsAt + i, host.thresholds[i]);
    }
    return bytes;
}

RecordBytes EncodeDeckRecord(const DeckRecord& deck, uint8_t filler) {
    constexpr const DeckRecordLayout& at = DeckLayout;
    RecordBytes bytes(at.record.size, filler);
    PutText(bytes, 0, at.record.nameWidth, deck.type);
    PutNumber(bytes, at.mpcpAt, deck.mpcp);
    PutNumber(bytes, at.bodAt, deck.bod);
    PutNumber(bytes, at.evasionAt, deck.evasion);
    PutNumber(bytes, at.maskingAt, deck.masking);
    PutNumber(bytes, at.sensorAt, deck.sensor);
    for (int i = 0; i < DeckValueCount; ++i) {
        PutNumber(bytes, at.valuesAt + i, deck.values[i]);
        PutText(bytes, at.valueNamesAt + at.valueNameWidth * i, at.valueNameWidth, deck.valueNames[i]);
    }
    return bytes;
}

// Only the name and the computer skill are written; the rest of the record stays filler.
RecordBytes EncodeDeckerRecord(const DeckerRecord& decker, uint8_t filler) {
    constexpr const DeckerRecordLayout& at = DeckerLayout;
    RecordBytes bytes(at.record.size, filler);
    PutText(bytes, 0, at.record.nameWidth, decker.name);
    PutNumber(bytes, at.computerSkillAt, decker.computerSkill);
    return bytes;
}

// Adds no count or separator, so records can be told apart only by their fixed size. An empty list
// gives no bytes.
RecordBytes JoinRecords(const std::vector<RecordBytes>& records) {
    RecordBytes bytes;
    for (const RecordBytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

bool WriteFileBytes(const std::string& path, const RecordBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // If the open failed, the write does nothing and the stream still tests false here.
    return static_cast<bool>(out);
}

bool WriteZvkFolder(const std::string& parent, const ZvkContents& contents) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(parent) / "zvk";
    // With the error argument, failures are reported in `error` instead of thrown, and a folder
    // that already exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    std::vector<RecordBytes> hosts, decks, deckers;
    for (const HostRecord& host : contents.hosts) hosts.push_back(EncodeHostRecord(host));
    for (const DeckRecord& deck : contents.decks) decks.push_back(EncodeDeckRecord(deck));
    for (const DeckerRecord& decker : contents.deckers) deckers.push_back(EncodeDeckerRecord(decker));
    // Stops at the first failure, leaving files already written in place. An empty list still
    // produces its file, with zero bytes.
    return WriteFileBytes((folder / "Hosts.zvk").string(), JoinRecords(hosts)) &&
           WriteFileBytes((folder / "Decks.zvk").string(), JoinRecords(decks)) &&
           WriteFileBytes((folder / "Decker.zvk").string(), JoinRecords(deckers));
}

std::string Cp437FromUtf8(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += utf8[i++];
            continue;
        }
        // The lead byte gives the length of the whole sequence, so a three-byte character such as
        // E2 82 AC becomes one '?', not three. C3 A4 has length 2, matches the table and becomes
        // 84.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::string_view letter = utf8.substr(i, length);
        char replacement = '?';
        for (const Cp437Letter& entry : Cp437Letters) {
            if (entry.utf8 == letter) replacement = entry.cp437;
        }
        out += replacement;
        i += length;
    }
    return out;
}

// Converting first makes each listed letter count as one byte of the text's length rather than
// two.
Text Cp437Text(std::string_view utf8) { return MakeText(Cp437FromUtf8(utf8)); }
