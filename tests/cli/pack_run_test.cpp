// --pack run as a script runs it: each kind of bad input refused with its
// line, field and reason and nothing written; the round trips through
// --json over the demo files and damaged files, byte for byte; an import
// killed half-way; and the memory of the exports and the import held under
// a small address-space limit on files far larger than it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "zvk_writer/zvk_writer.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Base64Zeros(size_t count) {
    std::string text;
    for (size_t i = 0; i < count / 3; ++i) text += "AAAA";
    if (count % 3 == 1) text += "AA==";
    if (count % 3 == 2) text += "AAA=";
    return text;
}

std::string HostLine(const std::string& thresholds) {
    return R"({"name":"H","security":1,"access":2,"control":3,"files":4,"index":5,"thresholds":[)" + thresholds + "]}";
}

std::string Slots(int count, const std::string& thirdName) {
    std::string slots;
    for (int i = 0; i < count; ++i) {
        slots += (i > 0 ? "," : "") + std::string(R"({"name":")") + (i == 3 ? thirdName : "") + R"(","value":0})";
    }
    return slots;
}

// A value nested `depth` arrays deep, far more than a call stack holds
// frames for when a value is shown by walking into it.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string DeckLine(const std::string& values) {
    return R"({"type":"D","mpcp":1,"bod":1,"evasion":1,"masking":1,"sensor":1,"values":[)" + values + "]}";
}

// A line each kind takes, to stand before the bad one.
std::string GoodLine(const std::string& kind) {
    if (kind == "hosts") return HostLine(Slots(30, "Ölwerk"));
    if (kind == "decks") return DeckLine(Slots(30, "x"));
    return R"({"name":"Kröte","computer_skill":4})";
}

// Each bad line after a good one: status 65, the one line, nothing on
// standard output, and with -o the old file as it was with nothing beside it.
TEST(PackTest, BadInputNamesTheLineTheFieldAndTheReason) {
    struct Case {
        const char* label;
        const char* kind;
        std::string line;
        std::string message;  // behind "ornivad: standard input line 2: "
    } cases[] = {
        {"not JSON", "deckers", "{\"name\":", "not JSON (at byte 9)"},
        {"not an object", "deckers", "[1,2]", "not a JSON object"},
        {"missing field", "deckers", R"({"name":"A"})", "computer_skill: missing"},
        {"character not in code page 437", "deckers", R"({"name":"5 €","computer_skill":1})",
         "name: '€' (U+20AC) has no code page 437 byte"},
        // A control from the line is shown escaped, never sent to the
        // terminal that shows standard error: ESC by its code, DEL and a C1
        // control in a value as JSON escapes them.
        {"a control character in a name", "deckers", R"({"name":"t\u001b]0;x\u0007","computer_skill":1})",
         "name: U+001B has no code page 437 byte"},
        {"a C1 control in a name", "deckers", "{\"name\":\"t\u009b2J\",\"computer_skill\":1}",
         "name: U+009B has no code page 437 byte"},
        {"DEL and a C1 control in a value", "deckers", "{\"name\":\"A\",\"computer_skill\":\"\x7f\u009b2J\"}",
         "computer_skill: not an integer: \"\\u007f\\u009b2J\""},
        {"name longer than its field", "deckers", R"({"name":")" + std::string(128, 'a') + R"(","computer_skill":1})",
         "name: 128 characters; the field holds 127"},
        {"rating above 127", "deckers", R"({"name":"A","computer_skill":128})",
         "computer_skill: 128 is outside -128..127"},
        {"rating below -128", "deckers", R"({"name":"A","computer_skill":-129})",
         "computer_skill: -129 is outside -128..127"},
        {"rating not an integer", "deckers", R"({"name":"A","computer_skill":"5"})",
         "computer_skill: not an integer: \"5\""},
        // A long value is shown by its start, cut on a character's first
        // byte: the cut at byte 40 falls inside the first ö, which goes.
        {"a long value", "deckers",
         R"({"name":"A","computer_skill":")" + std::string(38, 'a') + "öö" + std::string(100000, 'b') + R"("})",
         "computer_skill: not an integer: \"" + std::string(38, 'a') + "... (100044 bytes in all)"},
        // Valid JSON the library cannot hold as a number: refused as a
        // line, not an abort.
        {"a number too large for a double", "deckers", R"({"name":"A","computer_skill":1e999})",
         "a number too large to read"},
        // An array or object is described, not shown: showing it walked
        // its nesting and overflowed the stack.
        {"a deeply nested name", "deckers", R"({"name":)" + Nested(400000) + R"(,"computer_skill":1})",
         "name: not a string: an array of length 1"},
        {"a deeply nested field against raw", "deckers",
         R"({"name":[{"a":)" + Nested(400000) + R"(},2],"raw":")" + Base64Zeros(129) + R"("})",
         "name: an array of length 2 here but \"\" in raw (leave out raw to write the fields)"},
        {"slots against raw", "hosts", R"({"thresholds":[],"raw":")" + Base64Zeros(7865) + R"("})",
         "thresholds: an array of length 0 here but an array of length 30 in raw (leave out raw to write the fields)"},
        {"raw of the wrong length", "deckers", R"({"raw":")" + Base64Zeros(128) + R"("})",
         "raw: 128 bytes; a decker record is 129"},
        {"raw not base64", "deckers", R"({"raw":"AA$A"})", "raw: not base64"},
        {"a field against raw", "deckers", R"({"computer_skill":3,"raw":")" + Base64Zeros(129) + R"("})",
         "computer_skill: 3 here but 0 in raw (leave out raw to write the fields)"},
        {"cut flag on a short name", "deckers", R"({"name":"A","name_cut":true,"computer_skill":1})",
         "name_cut: true needs the text to fill its 127 characters"},
        {"29 threshold slots", "hosts", HostLine(Slots(29, "")), "thresholds: not an array of 30 slots"},
        {"threshold name", "hosts", HostLine(Slots(30, "Ωmega ✓")),
         "thresholds[3].name: '✓' (U+2713) has no code page 437 byte"},
        {"deck value", "decks", DeckLine(R"({"name":"x","value":300},)" + Slots(29, "")),
         "values[0].value: 300 is outside -128..127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder folder;
        WriteWholeFile(folder.path + "/in.jsonl", GoodLine(c.kind) + "\n" + c.line + "\n");
        WriteWholeFile(folder.path + "/old.zvk", "old bytes");
        for (bool toFile : {false, true}) {
            SCOPED_TRACE(toFile ? "-o old.zvk" : "standard output");
            ProgramOptions options{{"--pack", c.kind}, folder.path};
            if (toFile) options.args.insert(options.args.end(), {"-o", "old.zvk"});
            options.inputFile = folder.path + "/in.jsonl";
            ProgramRun run = RunOrnivad(options);
            EXPECT_EQ(run.status, 65);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "ornivad: standard input line 2: " + c.message + "\n");
            EXPECT_EQ(ReadWholeFile(folder.path + "/old.zvk"), "old bytes");
            EXPECT_EQ(FolderEntries(folder.path), (std::vector<std::string>{"in.jsonl", "old.zvk"}));
        }
    }
}

const char* const KindWords[] = {"hosts", "decks", "deckers"};
const char* const KindFiles[] = {"Hosts.zvk", "Decks.zvk", "Decker.zvk"};

ProgramRun RunOk(std::vector<std::string> args, const std::string& folder, const std::string& input = "") {
    ProgramOptions options{std::move(args), folder};
    options.inputFile = input;
    ProgramRun run = RunOrnivad(options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
}

// `json` packed as `kind` into `target` through -o.
void Pack(const std::string& kind, const std::string& json, const std::string& scratch, const std::string& target) {
    WriteWholeFile(scratch + "/in.jsonl", json);
    RunOk({"--pack", kind, "-o", target}, scratch, scratch + "/in.jsonl");
}

// Records our own writer cannot make: length bytes above the capacity,
// filler behind every name, bytes in a host's unread stretch, every byte
// value in the texts (0 as U+0000, '"' and '\' escaped), the extreme numbers.
ZvkContents DamagedBase() {
    ZvkContents contents;
    HostRecord host;
    host.name = MakeText(std::string("A\0B\"\\\x7f\xff", 7));
    host.security = -128;
    host.index = 127;
    host.thresholds[0] = 5;
    host.thresholdNames[0] = MakeText(std::string(255, '\xe1'));
    host.thresholdNames[29] = MakeText(std::string("\x01\x1f\x80", 3));
    host.thresholds[29] = -1;
    contents.hosts = {host, HostRecord{}};
    DeckRecord deck;
    deck.type = MakeText("Eisbrecher");
    for (Text& name : deck.valueNames) name = MakeText("x");
    deck.values[4] = -128;
    contents.decks = {deck};
    contents.deckers = {DeckerRecord{MakeText(std::string("\0\0", 2)), -128}, DeckerRecord{MakeText("Zahn"), 127}};
    return contents;
}

void WriteDamagedFolder(const std::string& parent) {
    ZvkContents contents = DamagedBase();
    std::vector<RecordBytes> hosts, decks, deckers;
    for (const HostRecord& host : contents.hosts) hosts.push_back(EncodeHostRecord(host, 0xAA));
    hosts[0][0] = 200;  // name cut at 134
    for (int i = 140; i < 155; ++i) hosts[1][static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    for (int i = 0; i < 256; ++i) hosts[1][155 + 1 + static_cast<size_t>(i % 255)] = static_cast<uint8_t>(i);
    hosts[1][155] = 255;
    for (const DeckRecord& deck : contents.decks) decks.push_back(EncodeDeckRecord(deck, '"'));
    decks[0][163 + 128 * 29] = 128;  // value name 30 cut at 127
    for (const DeckerRecord& decker : contents.deckers) deckers.push_back(EncodeDeckerRecord(decker, 0xFF));
    deckers[1][0] = 255;
    fs::create_directories(parent + "/zvk");
    ASSERT_TRUE(WriteFileBytes(parent + "/zvk/Hosts.zvk", JoinRecords(hosts)));
    ASSERT_TRUE(WriteFileBytes(parent + "/zvk/Decks.zvk", JoinRecords(decks)));
    ASSERT_TRUE(WriteFileBytes(parent + "/zvk/Decker.zvk", JoinRecords(deckers)));
}

// --json --raw then --pack gives every file back byte for byte; --json
// then --pack then --json gives the same JSON (only what --json shows
// comes back from the fields: the bytes behind a length byte are zero).
TEST(PackRoundTripTest, EveryFileComesBackThroughJson) {
    ScratchFolder scratch;
    ASSERT_EQ(std::system((std::string(MAKE_DEMO_DATA_BINARY) + " " + scratch.path + "/demo >/dev/null").c_str()), 0);
    WriteDamagedFolder(scratch.path + "/damaged");
    fs::create_directories(scratch.path + "/empty/zvk");
    for (const char* file : KindFiles) WriteWholeFile(scratch.path + "/empty/zvk/" + file, "");
    for (const char* folder : {"demo", "damaged", "empty"}) {
        for (size_t k = 0; k < std::size(KindWords); ++k) {
            SCOPED_TRACE(std::string(folder) + " " + KindWords[k]);
            std::string source = scratch.path + "/" + folder;
            std::string original = ReadWholeFile(source + "/zvk/" + KindFiles[k]);
            Pack(KindWords[k], RunOk({"--json", KindWords[k], "--raw"}, source).out, scratch.path, "raw.zvk");
            EXPECT_EQ(ReadWholeFile(scratch.path + "/raw.zvk"), original);

            std::string json = RunOk({"--json", KindWords[k]}, source).out;
            fs::create_directories(scratch.path + "/again/zvk");
            Pack(KindWords[k], json, scratch.path, "again/zvk/" + std::string(KindFiles[k]));
            EXPECT_EQ(RunOk({"--json", KindWords[k]}, scratch.path + "/again").out, json);
        }
    }
}

// Without -o the records reach standard output only when every line was
// taken; an empty input is an empty file.
TEST(PackRoundTripTest, StandardOutputGetsTheSameBytes) {
    ScratchFolder scratch;
    WriteDamagedFolder(scratch.path);
    std::string json = RunOk({"--json", "hosts", "--raw"}, scratch.path).out;
    WriteWholeFile(scratch.path + "/in.jsonl", json);
    EXPECT_EQ(RunOk({"--pack", "hosts"}, scratch.path, scratch.path + "/in.jsonl").out,
              ReadWholeFile(scratch.path + "/zvk/Hosts.zvk"));
    WriteWholeFile(scratch.path + "/empty.jsonl", "");
    EXPECT_EQ(RunOk({"--pack", "decks"}, scratch.path, scratch.path + "/empty.jsonl").out, "");
}

// An import ended by a signal half-way: the old file is whole and nothing
// is left beside it.
TEST(PackTest, AnImportEndedHalfWayLeavesTheOldFileWhole) {
    for (int signal : {SIGKILL, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchFolder folder;
        WriteWholeFile(folder.path + "/Decker.zvk", "old bytes");
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        pid_t child = fork();
        if (child == 0) {
            dup2(input[0], STDIN_FILENO);
            close(input[1]);
            if (chdir(folder.path.c_str()) != 0) _exit(126);
            execl(ORNIVAD_BINARY, ORNIVAD_BINARY, "--pack", "deckers", "-o", "Decker.zvk", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        std::string lines;
        for (int i = 0; i < 20000; ++i)
            lines += R"({"name":"Kröte","computer_skill":4})"
                     "\n";
        ASSERT_EQ(write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        usleep(200 * 1000);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        close(input[1]);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadWholeFile(folder.path + "/Decker.zvk"), "old bytes");
        EXPECT_EQ(FolderEntries(folder.path), std::vector<std::string>{"Decker.zvk"});
    }
}

// Files far larger than a 64 MB address space, exported and imported in
// it: a streaming run needs a few MiB whatever the file's length, a run
// that held the records would end with "out of memory" and status 1. The
// files are sparse (records of zeros) and cost no disk.
TEST(PackMemoryTest, ExportsAndImportRunUnderA64MbLimit) {
#ifdef ORNIVAD_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any 64 MB limit; the plain build checks this";
#endif
    ScratchFolder folder;
    fs::create_directories(folder.path + "/huge/zvk");
    fs::create_directories(folder.path + "/ten-million/zvk");
    auto sparseFile = [&](const std::string& path, uint64_t size) {
        WriteWholeFile(folder.path + path, "");
        fs::resize_file(folder.path + path, size);
    };
    sparseFile("/huge/zvk/Decker.zvk", uint64_t{129} * 100000000);  // 10^8 deckers
    sparseFile("/huge/zvk/Hosts.zvk", uint64_t{7865} * 1000000);    // 7.9 GB of hosts
    sparseFile("/ten-million/zvk/Decker.zvk", uint64_t{129} * 10000000);
    const std::string binary = ORNIVAD_BINARY;
    struct Case {
        const char* label;
        std::string script;  // run in the folder with `ulimit -v 65536` and pipefail
        std::string out;
    } cases[] = {
        {"--json of 10^8 deckers, the first 100 MB", binary + " -C huge --json deckers | head -c 100000000 | wc -c",
         "100000000\n"},
        {"--print of 10^6 hosts, the first 20 MB", binary + " -C huge --print hosts | head -c 20000000 | wc -c",
         "20000000\n"},
        {"--json --raw of 10^6 hosts, the first 100 MB",
         binary + " -C huge --json hosts --raw | head -c 100000000 | wc -c", "100000000\n"},
        {"--pack of 10^7 deckers",
         binary + " -C ten-million --json deckers | " + binary +
             " --pack deckers | cmp - ten-million/zvk/Decker.zvk && echo same",
         "same\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int status = 0;
        std::string out = RunShell("bash -o pipefail -c 'ulimit -v 65536; " + c.script + "' 2>&1", folder.path, status);
        EXPECT_EQ(out, c.out);
        // head ends the export by SIGPIPE: 141 is that, from pipefail.
        EXPECT_EQ(status, std::string(c.label).find("first") != std::string::npos ? 141 : 0);
    }
}

}  // namespace
