// The Windows build's command line under Wine against the Linux build's, as
// a script runs both (no terminal, pipes on standard output and error): one
// table over the command-line tests' record files, the damaged ones and
// those that are no record files among them. Standard output and the status
// must be the same byte for byte; standard error too, once the Windows form
// of the paths (Z:\tmp\...\zvk\Decker.zvk) is written the Linux way and
// the system's own words for an error are the C library's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixtures.h"
#include "cli/program_run.h"
#include "wine/wine_run.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Wine shows the Linux root as drive Z:; a path may come in the long form
// (\\?\Z:\...).
std::string WithLinuxPaths(std::string text) {
    ReplaceAll(text, "\\\\?\\", "");
    ReplaceAll(text, "Z:\\", "/");
    ReplaceAll(text, "\\", "/");
    return text;
}

// The Windows host names an error in Windows' words where the C library has
// its own; the status tells the two "not found" apart.
std::string WithLinuxErrorWords(std::string text) {
    ReplaceAll(text, ": File not found", ": No such file or directory");
    ReplaceAll(text, ": Path not found", ": No such file or directory");
    return text;
}

// Where two outputs first differ, with a little of each around it.
std::string FirstDifference(const std::string& linux, const std::string& windows) {
    size_t at = 0;
    while (at < linux.size() && at < windows.size() && linux[at] == windows[at]) ++at;
    if (at == linux.size() && at == windows.size()) return "the same";
    const size_t from = at < 40 ? 0 : at - 40;
    return "byte " + std::to_string(at) + " of " + std::to_string(linux.size()) + " / " +
           std::to_string(windows.size()) + ":\n  linux:   [" + linux.substr(from, 80) + "]\n  windows: [" +
           windows.substr(from, 80) + "]";
}

// The folders of the table, below one scratch folder.
void WriteFixtures(const std::string& base) {
    ASSERT_TRUE(WriteZvkFolder(base + "/two", TwoDeckers()));
    ASSERT_TRUE(WriteZvkFolder(base + "/round", RoundTripContents()));
    const std::string maker = std::filesystem::path(ORNIVAD_BINARY).parent_path() / "make-demo-data";
    ASSERT_EQ(std::system((maker + " " + base + "/demo >/dev/null").c_str()), 0);

    std::filesystem::create_directories(base + "/damaged/zvk");
    ASSERT_TRUE(WriteFileBytes(base + "/damaged/zvk/Decker.zvk",
                               JoinRecords({EncodeDeckerRecord(MakeDecker("Ganz", 1)), RecordBytes(5, 0)})));
    ASSERT_TRUE(WriteFileBytes(base + "/damaged/zvk/Hosts.zvk", RecordBytes(HostRecordSize - 1, 'A')));

    // Length bytes over their fields' capacity.
    std::filesystem::create_directories(base + "/overlong/zvk");
    RecordBytes host = EncodeHostRecord(RoundTripContents().hosts[0], 'f');
    host[0] = 200;
    RecordBytes decker = EncodeDeckerRecord(MakeDecker(Cp437FromUtf8("Kröte"), 1), 'f');
    decker[0] = 255;
    ASSERT_TRUE(WriteFileBytes(base + "/overlong/zvk/Hosts.zvk", host));
    ASSERT_TRUE(WriteFileBytes(base + "/overlong/zvk/Decker.zvk", decker));

    // Every byte 0xFF: full length bytes, every glyph from the upper half.
    std::filesystem::create_directories(base + "/all-ff/zvk");
    ASSERT_TRUE(WriteFileBytes(base + "/all-ff/zvk/Hosts.zvk", RecordBytes(2 * HostRecordSize, 0xFF)));
    ASSERT_TRUE(WriteFileBytes(base + "/all-ff/zvk/Decks.zvk", RecordBytes(DeckRecordSize, 0xFF)));
    ASSERT_TRUE(WriteFileBytes(base + "/all-ff/zvk/Decker.zvk", RecordBytes(3 * DeckerRecordSize, 0xFF)));

    std::filesystem::create_directories(base + "/folder-as-file/zvk/Decker.zvk");
    std::filesystem::create_directories(base + "/no-zvk");
    std::filesystem::create_directories(base + "/no-file/zvk");
}

TEST(WineCommandLine, ExportsAndFailuresAreTheLinuxBuildsByteForByte) {
    SKIP_WITHOUT_WINDOWS_BINARY();
    ScratchFolder scratch;
    WriteFixtures(scratch.path);
    const std::vector<std::vector<std::string>> table = {
        {"-C", "two", "--print", "deckers"},
        {"-C", "two", "--json", "deckers"},
        {"-C", "two", "--print", "deckers", "KRÖTE"},
        {"-C", "two", "--print", "deckers", "Niemand"},
        {"-C", "two/zvk", "--print", "hosts"},
        {"-C", "round", "--print", "hosts"},
        {"-C", "round", "--print", "decks"},
        {"-C", "round", "--print", "deckers"},
        {"-C", "round", "--json", "hosts"},
        {"-C", "round", "--json", "decks"},
        {"-C", "round", "--json", "deckers"},
        {"-C", "demo", "--print", "hosts"},
        {"-C", "demo", "--print", "decks"},
        {"-C", "demo", "--print", "deckers", "kröte"},
        {"-C", "demo", "--names", "hosts"},
        {"-C", "demo", "--json", "hosts"},
        {"-C", "demo", "--json", "decks"},
        {"-C", "demo", "--json", "deckers"},
        {"-C", "overlong", "--print", "hosts"},
        {"-C", "overlong", "--json", "hosts"},
        {"-C", "overlong", "--json", "deckers"},
        {"-C", "all-ff", "--print", "hosts"},
        {"-C", "all-ff", "--json", "decks"},
        {"-C", "all-ff", "--json", "deckers"},
        {"-C", "damaged", "--print", "deckers"},
        {"-C", "damaged", "--json", "hosts"},
        {"-C", "folder-as-file", "--json", "deckers"},
        {"-C", "no-zvk", "--print", "deckers"},
        {"-C", "no-file", "--json", "deckers"},
        {"-C", "missing", "--json", "decks"},
        {"--print", "hostz"},
    };
    for (const std::vector<std::string>& args : table) {
        std::string label;
        for (const std::string& arg : args) label += " " + arg;
        SCOPED_TRACE(label);
        ProgramOptions options{args, scratch.path};
        const ProgramRun linux = RunOrnivad(options);
        options.program = ORNIVAD_WINE;
        options.args.insert(options.args.begin(), WindowsBinary());
        const ProgramRun windows = RunOrnivad(options);
        ASSERT_TRUE(linux.exited);
        ASSERT_TRUE(windows.exited) << "signal " << windows.signal << ": " << windows.err;
        EXPECT_EQ(windows.status, linux.status);
        EXPECT_TRUE(windows.out == linux.out) << "standard output: " << FirstDifference(linux.out, windows.out);
        const std::string err = WithLinuxErrorWords(WithLinuxPaths(windows.err));
        EXPECT_TRUE(err == linux.err) << "standard error: " << FirstDifference(linux.err, err);
    }
}

}  // namespace

namespace {

// --pack reads lines the Linux build wrote and writes the same record file
// on standard output, to a pipe or to the null device: a device that is no
// console is not refused as a terminal.
TEST(WineCommandLine, PackWritesWhatTheLinuxBuildWritesToAPipeAndTheNullDevice) {
    SKIP_WITHOUT_WINDOWS_BINARY();
    ScratchFolder scratch;
    ASSERT_TRUE(WriteZvkFolder(scratch.path + "/two", TwoDeckers()));
    ProgramOptions exportOptions{{"-C", "two", "--json", "deckers", "--raw"}, scratch.path};
    const ProgramRun exported = RunOrnivad(exportOptions);
    ASSERT_EQ(exported.status, 0);
    ASSERT_TRUE(WriteFileBytes(scratch.path + "/in.jsonl", RecordBytes(exported.out.begin(), exported.out.end())));
    for (ProgramOptions::Output output : {ProgramOptions::Output::Pipe, ProgramOptions::Output::Null}) {
        SCOPED_TRACE(output == ProgramOptions::Output::Pipe ? "| pipe" : ">/dev/null");
        ProgramOptions options{{"--pack", "deckers"}, scratch.path};
        options.inputFile = scratch.path + "/in.jsonl";
        options.output = output;
        const ProgramRun linux = RunOrnivad(options);
        options.program = ORNIVAD_WINE;
        options.args.insert(options.args.begin(), WindowsBinary());
        const ProgramRun windows = RunOrnivad(options);
        EXPECT_EQ(linux.status, 0);
        EXPECT_EQ(windows.status, linux.status) << windows.err;
        EXPECT_TRUE(windows.out == linux.out) << "standard output: " << FirstDifference(linux.out, windows.out);
        EXPECT_EQ(windows.err, linux.err);
    }
}

}  // namespace

namespace {

// A reader that goes away ends an export as on Linux: status 141 and no
// error line, whatever error the system gives for the closed pipe.
TEST(WineCommandLine, AnExportIntoAClosedPipeEndsWith141AsOnLinux) {
    SKIP_WITHOUT_WINDOWS_BINARY();
    ScratchFolder scratch;
    std::vector<RecordBytes> records;
    for (int i = 0; i < 30000; ++i) {
        records.push_back(EncodeDeckerRecord(MakeDecker("Decker " + std::to_string(i), 1)));
    }
    ASSERT_TRUE(std::filesystem::create_directories(scratch.path + "/many/zvk"));
    ASSERT_TRUE(WriteFileBytes(scratch.path + "/many/zvk/Decker.zvk", JoinRecords(records)));
    ProgramOptions options{{"-C", "many", "--json", "deckers"}, scratch.path};
    options.closeOutputAfter = 10;
    const ProgramRun linux = RunOrnivad(options);
    options.program = ORNIVAD_WINE;
    options.args.insert(options.args.begin(), WindowsBinary());
    const ProgramRun windows = RunOrnivad(options);
    // Linux ends by the signal itself, which a shell shows as 128 + 13.
    EXPECT_FALSE(linux.exited);
    EXPECT_EQ(linux.signal, 13);
    ASSERT_TRUE(windows.exited);
    EXPECT_EQ(windows.status, 128 + 13) << windows.err;
    EXPECT_EQ(windows.err, "");
    EXPECT_EQ(linux.err, "");
}

}  // namespace
