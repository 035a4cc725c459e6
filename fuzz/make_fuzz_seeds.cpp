// Writes the fuzz targets' small seed corpora, all made by our own code:
// record files from the zvk writer (tools/zvk_writer) behind the two bytes
// that record_file_fuzz.cpp reads first, --pack lines as the JSON export
// writes them from the writer's records, terminal input as our tests' own
// key and mouse sequences, and console operation strings. Usage:
// make_fuzz_seeds FOLDER (writes FOLDER/<target>/seed-N).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/record_json.h"
#include "harness/scripted_terminal.h"
#include "zvk_writer/zvk_writer.h"

using namespace std::literals;

namespace {

using namespace terminal_bytes;

void WriteSeeds(const std::string& folder, const std::vector<RecordBytes>& seeds) {
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < seeds.size(); ++i) {
        if (!WriteFileBytes(folder + "/seed-" + std::to_string(i), seeds[i])) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", folder.c_str());
            std::exit(1);
        }
    }
}

RecordBytes Bytes(std::string_view s) { return RecordBytes(s.begin(), s.end()); }

// Kind 0 hosts, 1 decks, 2 deckers; then the number of Downs; then the file.
RecordBytes RecordSeed(uint8_t kind, uint8_t downs, const RecordBytes& file) {
    RecordBytes seed{kind, downs};
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

HostRecord SeedHost(const char* name) {
    HostRecord host;
    host.name = MakeText(name);
    host.security = -3;
    host.index = 127;
    host.thresholdNames[0] = MakeText("Zugangscode");
    host.thresholds[0] = 5;
    host.thresholdNames[29] = MakeText(std::string(255, 'T'));
    host.thresholds[29] = -128;
    return host;
}

DeckRecord SeedDeck(const char* type) {
    DeckRecord deck;
    deck.type = MakeText(type);
    deck.mpcp = 6;
    deck.valueNames[0] = MakeText("Speicher");
    deck.values[0] = 40;
    deck.valueNames[1] = MakeText("x");
    deck.valueNames[2] = MakeText("Computerfertigkeit des Deckers");
    return deck;
}

DeckerRecord SeedDecker(const std::string& name, int skill) {
    DeckerRecord decker;
    decker.name = MakeText(name);
    decker.computerSkill = static_cast<int8_t>(skill);
    return decker;
}

std::vector<RecordBytes> RecordFileSeeds() {
    RecordBytes deckers =
        JoinRecords({EncodeDeckerRecord(SeedDecker("Ada", 6)), EncodeDeckerRecord(SeedDecker("Bo \x1b[31m", -1), 0xFF),
                     EncodeDeckerRecord(SeedDecker(std::string(127, 'N'), 127))});
    std::vector<RecordBytes> many;
    for (int i = 0; i < 20; ++i) many.push_back(EncodeDeckerRecord(SeedDecker("D" + std::to_string(i), i)));
    RecordBytes cut = deckers;
    cut.resize(deckers.size() - 40);
    return {
        RecordSeed(2, 1, deckers),
        RecordSeed(2, 19, JoinRecords(many)),
        RecordSeed(2, 0, cut),
        RecordSeed(2, 0, {}),
        RecordSeed(0, 1,
                   JoinRecords({EncodeHostRecord(SeedHost("Konzern")), EncodeHostRecord(SeedHost("Bank"), 0xFF)})),
        RecordSeed(1, 0, EncodeDeckRecord(SeedDeck("Fuchi"))),
    };
}

// One line of the JSON export, with or without "raw".
std::string ExportLine(RecordKind kind, const RecordBytes& record, bool withRaw) {
    std::string line;
    AppendRecordJson(line, kind, 0, record.data(), withRaw);
    return line;
}

// Each line as --json writes it and as --json --raw writes it, one seed
// each, and one seed of several kinds' lines with a bad line among them:
// pack_line_fuzz.cpp packs every line as each kind. The records take the
// edges: the longest names, ratings at -128 and 127, byte 0 in a name,
// filler behind the texts, a length byte above its field's capacity.
std::vector<RecordBytes> PackLineSeeds() {
    RecordBytes longestHost = EncodeHostRecord(SeedHost(std::string(134, 'H').c_str()), 0xFF);
    RecordBytes cutDeck = EncodeDeckRecord(SeedDeck("Fuchi"), 'z');
    cutDeck[0] = 200;  // shown as 127 characters and "type_cut"
    const struct {
        RecordKind kind;
        RecordBytes record;
    } records[] = {
        {RecordKind::Deckers, EncodeDeckerRecord(SeedDecker("Ada", 6))},
        {RecordKind::Deckers, EncodeDeckerRecord(SeedDecker(std::string(127, 'N'), 127), 0xFF)},
        {RecordKind::Deckers, EncodeDeckerRecord(SeedDecker(std::string("A\0B\"\\\x7f\xe1", 7), -128))},
        {RecordKind::Hosts, EncodeHostRecord(SeedHost("Konzern"))},
        {RecordKind::Hosts, longestHost},
        {RecordKind::Decks, EncodeDeckRecord(SeedDeck("Fuchi"))},
        {RecordKind::Decks, cutDeck},
    };
    std::vector<RecordBytes> seeds;
    std::string mixed;
    for (const auto& entry : records) {
        for (bool withRaw : {false, true}) {
            std::string line = ExportLine(entry.kind, entry.record, withRaw);
            seeds.push_back(Bytes(line));
            if (!withRaw) mixed += line;
        }
    }
    mixed += "{\"name\":\"A\",\"computer_skill\":128}\n";
    seeds.push_back(Bytes(mixed));
    return seeds;
}

std::vector<RecordBytes> InputSeeds() {
    return {
        Bytes("\x1b[A\x1b[B\x1bOA\x1bOB\r\n\x1b"),
        Bytes(SgrMousePress(0, 10, 4) + SgrMouseMove(0, 11, 5) + SgrMouseRelease(0, 11, 5) + SgrMouseMove(3, 79, 24)),
        Bytes("\x1b[M !!\x1b[M#!!\x1b[<64;1;1M\x1b[<65;1;1M"),
        Bytes("\x1b[5~\x1b[6~\x1b[1;5A\x1b[[A\x1bOP\x1b[12;40R"),
        Bytes("H\xc3\xa4P\xe2\x96\x88\x03\x7f\x08\t"),
        Bytes("\x1b[?1;2c\x1b]0;title\x07\x1b[<0;999999;999999M"),
    };
}

// Each seed is a string of operation bytes and their arguments as
// console_fuzz.cpp consumes them; any bytes do, these only start it off.
std::vector<RecordBytes> ConsoleSeeds() {
    return {
        Bytes("\x03Hostname: \x1b[2J\x07\x06\x05\x04\x03\x02\x01\x00"sv),
        Bytes(std::string(200, '\x07')),
        Bytes("\x01\x50\x19\x06\x7f\x05\x02\x04\x03"),
        Bytes(std::string(3000, 'A') + "\x00\x07\x06"s),
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    WriteSeeds(folder + "/record_file_fuzz", RecordFileSeeds());
    WriteSeeds(folder + "/pack_line_fuzz", PackLineSeeds());
    WriteSeeds(folder + "/input_decoder_fuzz", InputSeeds());
    WriteSeeds(folder + "/console_fuzz", ConsoleSeeds());
    return 0;
}
