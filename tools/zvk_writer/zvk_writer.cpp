// Encoding of the three record layouts into file bytes, and writing them.
// The offsets are written out here on their own, apart from the decoders in
// records/record_formats.cpp, so that the tests compare two readings of the
// layout.
#include "zvk_writer/zvk_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

void PutText(RecordBytes& bytes, int offset, int width, const Text& text) {
    int length = std::min<int>(text.length, width - 1);
    bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(length);
    std::copy(text.chars, text.chars + length, bytes.begin() + offset + 1);
}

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
    RecordBytes bytes(HostRecordSize, filler);
    PutText(bytes, 0, 135, host.name);
    PutNumber(bytes, 135, host.security);
    PutNumber(bytes, 136, host.access);
    PutNumber(bytes, 137, host.control);
    PutNumber(bytes, 138, host.files);
    PutNumber(bytes, 139, host.index);
    for (int i = 0; i < HostThresholdCount; ++i) {
        PutText(bytes, 155 + 256 * i, 256, host.thresholdNames[i]);
        PutNumber(bytes, 7835 + i, host.thresholds[i]);
    }
    return bytes;
}

RecordBytes EncodeDeckRecord(const DeckRecord& deck, uint8_t filler) {
    RecordBytes bytes(DeckRecordSize, filler);
    PutText(bytes, 0, 128, deck.type);
    PutNumber(bytes, 128, deck.mpcp);
    PutNumber(bytes, 129, deck.bod);
    PutNumber(bytes, 130, deck.evasion);
    PutNumber(bytes, 131, deck.masking);
    PutNumber(bytes, 132, deck.sensor);
    for (int i = 0; i < DeckValueCount; ++i) {
        PutNumber(bytes, 133 + i, deck.values[i]);
        PutText(bytes, 163 + 128 * i, 128, deck.valueNames[i]);
    }
    return bytes;
}

RecordBytes EncodeDeckerRecord(const DeckerRecord& decker, uint8_t filler) {
    RecordBytes bytes(DeckerRecordSize, filler);
    PutText(bytes, 0, 128, decker.name);
    PutNumber(bytes, 128, decker.computerSkill);
    return bytes;
}

RecordBytes JoinRecords(const std::vector<RecordBytes>& records) {
    RecordBytes bytes;
    for (const RecordBytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

bool WriteFileBytes(const std::string& path, const RecordBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteZvkFolder(const std::string& parent, const ZvkContents& contents) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(parent) / "zvk";
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    std::vector<RecordBytes> hosts, decks, deckers;
    for (const HostRecord& host : contents.hosts) hosts.push_back(EncodeHostRecord(host));
    for (const DeckRecord& deck : contents.decks) decks.push_back(EncodeDeckRecord(deck));
    for (const DeckerRecord& decker : contents.deckers) deckers.push_back(EncodeDeckerRecord(decker));
    return WriteFileBytes(folder / "Hosts.zvk", JoinRecords(hosts)) &&
           WriteFileBytes(folder / "Decks.zvk", JoinRecords(decks)) &&
           WriteFileBytes(folder / "Decker.zvk", JoinRecords(deckers));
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

Text Cp437Text(std::string_view utf8) { return MakeText(Cp437FromUtf8(utf8)); }
