// The built binary run as a script runs it, without a terminal: each
// option's status and streams, the forms of DIR, a failure's one line on
// standard error, the JSON read back against what the zvk writer wrote,
// and a reader that closes the pipe early.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_fixtures.h"
#include "cli/program_run.h"
#include "hostile_names.h"
#include "record_makers.h"
#include "zvk_writer/zvk_writer.h"

namespace {

using Json = nlohmann::json;

const char* const TwoDeckersPrinted = "Name: Kröte\nComputer Skill: -128\n\nName: Zahnrad\nComputer Skill: 3\n";

size_t LineCount(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// --help lists the keys of the screens too; --version is in the GNU form,
// its copyright line the one of LICENSE.
TEST(CommandLineRunTest, HelpAndVersionGoToStandardOutput) {
    const std::string version = std::string("ornivad ") + ORNIVAD_VERSION;
    const std::vector<std::string> versionLines = {version, "Copyright (C) " ORNIVAD_COPYRIGHT,
                                                   "License MIT: <https://opensource.org/licenses/MIT>.",
                                                   "This is free software: you are free to change and redistribute it.",
                                                   "There is NO WARRANTY, to the extent permitted by law."};
    const std::vector<std::string> helpLines = {"Keys:", "  Ctrl-C                    end at once (status 255)"};
    struct Case {
        std::vector<std::string> args;
        std::string startsWith;
        std::vector<std::string> lines;
    } cases[] = {
        {{"--help"}, "Usage: ornivad [DIR]", helpLines},
        {{"-h"}, "Usage: ornivad [DIR]", helpLines},
        {{"--version"}, version + "\n", versionLines},
        {{"-V"}, version + "\n", versionLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ProgramRun run = RunOrnivad({c.args});
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.substr(0, c.startsWith.size()), c.startsWith);
        for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(run.out, line)) << line;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(LineCount(RunOrnivad({{"--version"}}).out), versionLines.size());
}

// Every way a run can fail before or while reading, in a folder holding
// zvk/Decker.zvk (two deckers): the status, and one line on standard
// error (two for a command line not understood: the problem and the
// usage line) with nothing on standard output.
TEST(CommandLineRunTest, FailuresSayWhatInOneLineAndEndWithTheirCode) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteZvkFolder(folder.path, TwoDeckers()));
    std::filesystem::remove(folder.path + "/zvk/Hosts.zvk");
    std::filesystem::create_directories(folder.path + "/damaged/zvk");
    ASSERT_TRUE(WriteFileBytes(folder.path + "/damaged/zvk/Decker.zvk",
                               JoinRecords({EncodeDeckerRecord(MakeDecker("Ganz", 1)), RecordBytes(5, 0)})));
    std::filesystem::create_directories(folder.path + "/folder-as-file/zvk/Decker.zvk");
    std::filesystem::create_directories(folder.path + "/no-zvk");
    std::filesystem::create_directories(folder.path + "/no-file/zvk");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string firstLine;  // of standard error; the folder's path stands for "$"
        size_t lines;
    } cases[] = {
        {{"--bogus"}, 64, "ornivad: unknown option '--bogus' (see ornivad --help)", 2},
        {{"one", "two"}, 64, "ornivad: one DIR at most: 'two' is a second one (see ornivad --help)", 2},
        {{"--print", "hostz"}, 64, "ornivad: unknown KIND 'hostz' (hosts, decks or deckers) (see ornivad --help)", 2},
        {{"--json"}, 64, "ornivad: option '--json' needs an argument (see ornivad --help)", 2},
        {{"--json", "deckers", "Kröte"},
         64,
         "ornivad: --json takes no NAME or DIR: 'Kröte' (use -C DIR for a folder) (see ornivad --help)",
         2},
        {{"missing"},
         3,
         "ornivad: missing: No such file or directory (DIR is the folder that holds the zvk folder)",
         1},
        {{"-C", "missing", "--json", "deckers"},
         3,
         "ornivad: missing: No such file or directory (DIR is the folder that holds the zvk folder)",
         1},
        {{"-C", "no-zvk/zvk", "--json", "deckers"},
         3,
         "ornivad: no-zvk/zvk: No such file or directory (DIR is the folder that holds the zvk folder)",
         1},
        {{"no-zvk/ZVK/"},
         3,
         "ornivad: no-zvk/ZVK/: No such file or directory (DIR is the folder that holds the zvk folder)",
         1},
        {{"-C", "no-zvk", "--print", "deckers"},
         3,
         "ornivad: $/no-zvk/zvk/Decker.zvk: No such file or directory (DIR 'no-zvk' is to be the folder that holds "
         "the zvk folder)",
         1},
        {{"-C", "no-file", "--json", "deckers"},
         2,
         "ornivad: $/no-file/zvk/Decker.zvk: No such file or directory (DIR 'no-file' is to be the folder that holds "
         "the zvk folder)",
         1},
        {{"-C", "", "--json", "deckers"},
         3,
         "ornivad: '': the folder name is empty (DIR is the folder that holds the zvk folder; . is the current one)",
         1},
        {{""},
         3,
         "ornivad: '': the folder name is empty (DIR is the folder that holds the zvk folder; . is the current one)",
         1},
        {{"--json", "hosts"},
         2,
         "ornivad: $/zvk/Hosts.zvk: No such file or directory (start ornivad in the folder that holds the zvk folder)",
         1},
        {{"-C", "damaged", "--print", "deckers"},
         100,
         "ornivad: $/damaged/zvk/Decker.zvk: the file ends inside a record (it is 134 bytes long, records are 129 "
         "bytes); the file is damaged or cut short",
         1},
        {{"-C", "folder-as-file", "--json", "deckers"},
         5,
         "ornivad: $/folder-as-file/zvk/Decker.zvk: not a regular file; a record file is expected here",
         1},
    };
    std::string canonical = std::filesystem::canonical(folder.path);
    for (Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += "[" + a + "]";
        SCOPED_TRACE(label);
        if (size_t at = c.firstLine.find('$'); at != std::string::npos) c.firstLine.replace(at, 1, canonical);
        ProgramRun run = RunOrnivad({c.args, folder.path});
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(FirstLine(run.err), c.firstLine);
        EXPECT_EQ(LineCount(run.err), c.lines);
        if (c.lines == 2) {
            EXPECT_EQ(run.err.substr(run.err.find('\n') + 1, 15), "Usage: ornivad ");
        }
    }
}

// A name made to attack the terminal that shows standard error, in each
// place where a name is written: the line shows it escaped in the shell's
// $'...' form, stays one line (two with the usage line), and sends no
// control byte.
TEST(CommandLineRunTest, HostileNamesAreWrittenEscapedInEveryMessage) {
    enum class Make { Nothing, Folder, DeckerFileAFolder };
    struct Place {
        const char* what;
        Make make;                      // what is made of the name below the scratch folder
        std::vector<std::string> args;  // "DIR...": the scratch folder/name...; "NAME": the name
        int status;
        size_t lines;
    };
    const Place places[] = {
        {"a DIR that is missing", Make::Nothing, {"-C", "DIR", "--json", "deckers"}, 3, 1},
        {"a DIR that is missing, as operand", Make::Nothing, {"DIR"}, 3, 1},
        {"a folder without zvk", Make::Folder, {"-C", "DIR", "--json", "deckers"}, 3, 1},
        {"a record file that is a folder", Make::DeckerFileAFolder, {"-C", "DIR", "--print", "deckers"}, 5, 1},
        {"an unknown option", Make::Nothing, {"--NAME"}, 64, 2},
        {"an option without its argument", Make::Nothing, {"--NAME", "--json"}, 64, 2},
        {"an unknown KIND", Make::Nothing, {"--json", "NAME"}, 64, 2},
        {"a second DIR", Make::Nothing, {".", "NAME"}, 64, 2},
        {"a NAME after --json", Make::Nothing, {"--json", "hosts", "NAME"}, 64, 2},
        {"a --pack target in a missing DIR", Make::Nothing, {"--pack", "deckers", "-o", "DIR/Decker.zvk"}, 2, 1},
    };
    for (const Place& place : places) {
        for (const HostileName& name : HostileNames()) {
            SCOPED_TRACE(std::string(place.what) + ", " + name.what);
            ScratchFolder folder;
            const std::string dir = folder.path + "/" + name.bytes;
            if (place.make == Make::Folder) std::filesystem::create_directories(dir);
            if (place.make == Make::DeckerFileAFolder) std::filesystem::create_directories(dir + "/zvk/Decker.zvk");
            std::vector<std::string> args = place.args;
            for (std::string& arg : args) {
                if (arg.rfind("DIR", 0) == 0) arg.replace(0, 3, dir);
                if (size_t at = arg.find("NAME"); at != std::string::npos) arg.replace(at, 4, name.bytes);
            }
            ProgramRun run = RunOrnivad({args, folder.path});
            EXPECT_TRUE(run.exited);
            EXPECT_EQ(run.status, place.status);
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(OnlyPrintableLines(run.err)) << run.err;
            EXPECT_NE(run.err.find("$'"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(name.shown), std::string::npos) << run.err;
            EXPECT_EQ(LineCount(run.err), place.lines) << run.err;
        }
    }
}

// DIR as the folder that holds zvk, as the zvk folder itself in any case
// and with a trailing slash, absolute or relative to where it was started.
TEST(CommandLineRunTest, EveryFormOfDirReadsTheSameFolder) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteZvkFolder(scratch.path + "/game", TwoDeckers()));
    std::filesystem::create_directories(scratch.path + "/dos");
    std::filesystem::rename(scratch.path + "/game/zvk", scratch.path + "/dos/ZVK");
    std::filesystem::rename(scratch.path + "/dos", scratch.path + "/game2");
    ASSERT_TRUE(WriteZvkFolder(scratch.path + "/game", TwoDeckers()));
    struct Case {
        std::string dir;
    } cases[] = {
        {scratch.path + "/game"},
        {scratch.path + "/game/zvk"},
        {scratch.path + "/game/zvk/"},
        {"game"},
        {"game/zvk"},
        {"game2"},
        {"game2/ZVK"},
        {scratch.path + "/game2/ZVK//"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        ProgramRun run = RunOrnivad({{"-C", c.dir, "--print", "deckers"}, scratch.path});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, TwoDeckersPrinted);
        EXPECT_EQ(run.err, "");
    }
}

// DIR is used as it is when it holds a zvk folder; only otherwise does a
// DIR named zvk stand for its parent, and then for the parent as written,
// not for the folder above a link's target. Each folder's one decker is
// named for it, so the output shows which folder was read.
TEST(CommandLineRunTest, DirFormsReadTheFolderAsGiven) {
    ScratchFolder scratch;
    const auto write = [&](const std::string& folder, const char* decker) {
        ASSERT_TRUE(WriteZvkFolder(scratch.path + "/" + folder, {{}, {}, {MakeDecker(decker, 1)}}));
    };
    write("game", "Spiel");
    write("dos", "Dos");
    std::filesystem::rename(scratch.path + "/dos/zvk", scratch.path + "/dos/ZVK");
    // linked/zvk is a link to store/records, whose parent holds no zvk.
    write("store", "Lager");
    std::filesystem::rename(scratch.path + "/store/zvk", scratch.path + "/store/records");
    std::filesystem::create_directories(scratch.path + "/linked");
    std::filesystem::create_directory_symlink("../store/records", scratch.path + "/linked/zvk");
    // nested/zvk holds a zvk folder with the files; nested/zvk has its own too.
    write("nested/zvk", "Innen");
    struct Case {
        std::vector<std::string> args;
        std::string startedIn;  // below the scratch folder
        int status;
        std::string printed;  // the one decker's name, or a part of the error
    } cases[] = {
        {{"-C", "game"}, "", 0, "Spiel"},
        {{"-C", "game///"}, "", 0, "Spiel"},
        {{"-C", "game/zvk"}, "", 0, "Spiel"},
        {{"-C", "game/zvk//"}, "", 0, "Spiel"},
        {{"-C", "dos/ZVK"}, "", 0, "Dos"},
        {{"-C", "linked/zvk"}, "", 0, "Lager"},
        {{"-C", "linked/zvk/"}, "", 0, "Lager"},
        {{"-C", "nested/zvk"}, "", 0, "Innen"},
        {{"-C", "nested/zvk/zvk"}, "", 0, "Innen"},
        {{"-C", "."}, "game", 0, "Spiel"},
        {{"-C", "zvk"}, "game", 0, "Spiel"},
        {{"-C", "ZVK"}, "dos", 0, "Dos"},
        {{"-C", "zvk"}, "linked", 0, "Lager"},
        {{"-C", "/"}, "", 3, "ornivad: /zvk/Decker.zvk: No such file or directory (DIR '/' is to be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " started in " + (c.startedIn.empty() ? "." : c.startedIn));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--print", "deckers"});
        ProgramRun run = RunOrnivad({args, scratch.path + "/" + c.startedIn});
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(run.out, "Name: " + c.printed + "\nComputer Skill: 1\n");
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.err.substr(0, c.printed.size()), c.printed);
        }
    }
}

// A NAME that no record has is status 1 with nothing written, as grep
// ends when no line matches; without a NAME an empty file is no failure.
TEST(CommandLineRunTest, PrintWithANameWritesOnlyThoseRecords) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteZvkFolder(folder.path, TwoDeckers()));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"--print", "deckers", "KRÖTE"}, 0, "Name: Kröte\nComputer Skill: -128\n"},
        {{"--print", "deckers", "Niemand"}, 1, ""},
        {{"--print", "deckers", ""}, 1, ""},
        {{"--print", "decks"}, 0, ""},
        {{"--print", "decks", "Kröte"}, 1, ""},
        {{"--json", "decks"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += "[" + a + "]";
        SCOPED_TRACE(label);
        ProgramRun run = RunOrnivad({c.args, folder.path});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

// --names lists each record's name as --print NAME matches it, so that
// every name the completion offers prints its record.
TEST(CommandLineRunTest, NamesAreTheNamesThatPrintMatches) {
    ScratchFolder folder;
    ZvkContents contents = TwoDeckers();
    contents.deckers.push_back(MakeDecker(Cp437FromUtf8("Mädchen ohne Namen"), 9));
    contents.deckers.push_back(MakeDecker("", 0));
    ASSERT_TRUE(WriteZvkFolder(folder.path, contents));
    ProgramRun names = RunOrnivad({{"--names", "deckers"}, folder.path});
    EXPECT_EQ(names.status, 0);
    EXPECT_EQ(names.out, "Kröte\nZahnrad\nMädchen ohne Namen\n\n");
    EXPECT_EQ(names.err, "");
    for (const char* name : {"Kröte", "Zahnrad", "Mädchen ohne Namen"}) {
        SCOPED_TRACE(name);
        ProgramRun run = RunOrnivad({{"--print", "deckers", name}, folder.path});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(FirstLine(run.out), std::string("Name: ") + name);
    }
}

// Standard output that cannot be written: a full disk (/dev/full) or a
// closed descriptor. Help, version and the exports alike say so in one
// line and end with that error's status.
TEST(CommandLineRunTest, AnOutputThatCannotBeWrittenSaysSoInOneLine) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteZvkFolder(folder.path, TwoDeckers()));
    using Output = ProgramOptions::Output;
    struct Case {
        std::vector<std::string> args;
        Output output;
        int status;
        const char* err;
    } cases[] = {
        {{"--help"}, Output::Full, ENOSPC, "ornivad: standard output: No space left on device\n"},
        {{"--version"}, Output::Full, ENOSPC, "ornivad: standard output: No space left on device\n"},
        {{"--print", "deckers"}, Output::Full, ENOSPC, "ornivad: standard output: No space left on device\n"},
        {{"--help"}, Output::Closed, EBADF, "ornivad: standard output: Bad file descriptor\n"},
        {{"-V"}, Output::Closed, EBADF, "ornivad: standard output: Bad file descriptor\n"},
        {{"--json", "deckers"}, Output::Closed, EBADF, "ornivad: standard output: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.output == Output::Full ? " >/dev/full" : " >&-"));
        ProgramOptions options{c.args, folder.path};
        options.output = c.output;
        ProgramRun run = RunOrnivad(options);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
}

// The demo data maker takes --help as help, not as the folder's name; only
// a run that is given one FOLDER writes anything.
TEST(MakeDemoDataRunTest, OptionsAndFolder) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string firstLine;  // of standard output for status 0, else of standard error
        const char* written;    // the folder whose zvk was written, or nullptr
    } cases[] = {
        {{"--help"}, 0, "Usage: make-demo-data [--] FOLDER", nullptr},
        {{"-h"}, 0, "Usage: make-demo-data [--] FOLDER", nullptr},
        {{"--help=x"}, 2, "make-demo-data: option '--help' takes no argument", nullptr},
        {{"-x", "game"}, 2, "make-demo-data: unknown option '-x'", nullptr},
        {{"--bogus"}, 2, "make-demo-data: unknown option '--bogus'", nullptr},
        {{}, 2, "make-demo-data: no FOLDER given", nullptr},
        {{"a", "b"}, 2, "make-demo-data: one FOLDER only", nullptr},
        {{"game"}, 0, "demo data written to game/zvk; start ornivad in game", "game"},
        {{"--", "--help"}, 0, "demo data written to --help/zvk; start ornivad in --help", "--help"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += "[" + a + "]";
        SCOPED_TRACE(label);
        ScratchFolder folder;
        ProgramOptions options{c.args, folder.path};
        options.program = MAKE_DEMO_DATA_BINARY;
        ProgramRun run = RunOrnivad(options);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(FirstLine(c.status == 0 ? run.out : run.err), c.firstLine);
        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            made.push_back(entry.path().filename());
        EXPECT_EQ(made, c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{});
        if (c.written) {
            EXPECT_TRUE(std::filesystem::is_regular_file(folder.path + "/" + c.written + "/zvk/Hosts.zvk"));
        }
    }
}

// A text field as the program must give it back: its UTF-8, and whether
// its length byte was over the capacity.
void ExpectText(const Json& object, const std::string& key, const Text& written, bool cut) {
    SCOPED_TRACE(key);
    std::string utf8;
    for (uint8_t byte : TextView(written)) {
        // The writer's own letters (ä ö ü Ä Ö Ü ß é) and ASCII: turned back
        // by hand, not through the program's table.
        static const std::pair<uint8_t, const char*> letters[] = {{0x84, "ä"}, {0x94, "ö"}, {0x81, "ü"}, {0x8E, "Ä"},
                                                                  {0x99, "Ö"}, {0x9A, "Ü"}, {0xE1, "ß"}, {0x82, "é"}};
        bool found = false;
        for (const auto& [cp437, letter] : letters) {
            if (byte == cp437) {
                utf8 += letter;
                found = true;
            }
        }
        if (!found) utf8 += static_cast<char>(byte);
    }
    EXPECT_EQ(object.at(key).get<std::string>(), utf8);
    EXPECT_EQ(object.at(key + "_cut").get<bool>(), cut);
}

std::vector<Json> JsonLinesOf(const std::string& out) {
    std::vector<Json> objects;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        objects.push_back(Json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    return objects;
}

ProgramRun RunJson(const std::string& folder, const std::string& kind) {
    ProgramRun run = RunOrnivad({{"--json", kind}, folder});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
}

TEST(JsonRoundTripTest, HostsComeBackFieldByField) {
    ScratchFolder folder;
    ZvkContents contents = RoundTripContents();
    ASSERT_TRUE(WriteZvkFolder(folder.path, contents));
    std::vector<Json> objects = JsonLinesOf(RunJson(folder.path, "hosts").out);
    ASSERT_EQ(objects.size(), contents.hosts.size());
    for (size_t r = 0; r < objects.size(); ++r) {
        SCOPED_TRACE("host " + std::to_string(r));
        const Json& o = objects[r];
        const HostRecord& h = contents.hosts[r];
        EXPECT_EQ(o.at("record"), r);
        ExpectText(o, "name", h.name, false);
        EXPECT_EQ(o.at("security"), h.security);
        EXPECT_EQ(o.at("access"), h.access);
        EXPECT_EQ(o.at("control"), h.control);
        EXPECT_EQ(o.at("files"), h.files);
        EXPECT_EQ(o.at("index"), h.index);
        ASSERT_EQ(o.at("thresholds").size(), 30u);
        for (int i = 0; i < HostThresholdCount; ++i) {
            SCOPED_TRACE("threshold " + std::to_string(i + 1));
            const Json& slot = o.at("thresholds")[static_cast<size_t>(i)];
            EXPECT_EQ(slot.at("slot"), i + 1);
            ExpectText(slot, "name", h.thresholdNames[i], false);
            EXPECT_EQ(slot.at("value"), h.thresholds[i]);
            EXPECT_EQ(slot.at("shown"), h.thresholds[i] != 0 && h.thresholds[i] != 127);
        }
    }
}

TEST(JsonRoundTripTest, DecksAndDeckersComeBackFieldByField) {
    ScratchFolder folder;
    ZvkContents contents = RoundTripContents();
    ASSERT_TRUE(WriteZvkFolder(folder.path, contents));
    std::vector<Json> decks = JsonLinesOf(RunJson(folder.path, "decks").out);
    ASSERT_EQ(decks.size(), 1u);
    const DeckRecord& d = contents.decks[0];
    ExpectText(decks[0], "type", d.type, false);
    for (const auto& [key, value] : {std::pair<const char*, int>{"mpcp", d.mpcp},
                                     {"bod", d.bod},
                                     {"evasion", d.evasion},
                                     {"masking", d.masking},
                                     {"sensor", d.sensor}}) {
        EXPECT_EQ(decks[0].at(key), value) << key;
    }
    ASSERT_EQ(decks[0].at("values").size(), 30u);
    for (int i = 0; i < DeckValueCount; ++i) {
        SCOPED_TRACE("value " + std::to_string(i + 1));
        const Json& slot = decks[0].at("values")[static_cast<size_t>(i)];
        EXPECT_EQ(slot.at("slot"), i + 1);
        ExpectText(slot, "name", d.valueNames[i], false);
        EXPECT_EQ(slot.at("value"), d.values[i]);
        EXPECT_EQ(slot.at("shown"), i % 4 != 0 && i != 1);
    }
    std::vector<Json> deckers = JsonLinesOf(RunJson(folder.path, "deckers").out);
    ASSERT_EQ(deckers.size(), contents.deckers.size());
    for (size_t r = 0; r < deckers.size(); ++r) {
        SCOPED_TRACE("decker " + std::to_string(r));
        EXPECT_EQ(deckers[r].at("record"), r);
        ExpectText(deckers[r], "name", contents.deckers[r].name, false);
        EXPECT_EQ(deckers[r].at("computer_skill"), contents.deckers[r].computerSkill);
    }
}

// Length bytes over the capacity, written into the writer's bytes: the
// text comes back cut to its field (the filler behind the name included)
// and flagged, one field exactly full is not.
TEST(JsonRoundTripTest, OverLongLengthBytesComeBackCutAndFlagged) {
    ScratchFolder folder;
    RecordBytes host = EncodeHostRecord(RoundTripContents().hosts[0], 'f');
    host[0] = 200;
    RecordBytes decker = EncodeDeckerRecord(MakeDecker(Cp437FromUtf8("Kröte"), 1), 'f');
    decker[0] = 255;
    std::filesystem::create_directories(folder.path + "/zvk");
    ASSERT_TRUE(WriteFileBytes(folder.path + "/zvk/Hosts.zvk", host));
    ASSERT_TRUE(WriteFileBytes(folder.path + "/zvk/Decker.zvk", decker));
    Json hostJson = JsonLinesOf(RunJson(folder.path, "hosts").out).at(0);
    std::string hostName = "Stadtwerke Düsseldorf ÄÖÜß";
    size_t storedLength = Cp437FromUtf8(hostName).size();
    EXPECT_EQ(hostJson.at("name"), hostName + std::string(134 - storedLength, 'f'));
    EXPECT_EQ(hostJson.at("name_cut"), true);
    EXPECT_EQ(hostJson.at("thresholds")[29].at("name"), std::string(255, 'z'));
    EXPECT_EQ(hostJson.at("thresholds")[29].at("name_cut"), false);
    Json deckerJson = JsonLinesOf(RunJson(folder.path, "deckers").out).at(0);
    EXPECT_EQ(deckerJson.at("name"), "Kröte" + std::string(127 - 5, 'f'));
    EXPECT_EQ(deckerJson.at("name_cut"), true);
}

// A reader that stops early (`| head`): the program ends quietly, by
// SIGPIPE as other filters do, even when it was started with SIGPIPE
// ignored.
TEST(CommandLineRunTest, AClosedPipeEndsQuietly) {
    ScratchFolder folder;
    ZvkContents contents;
    // More output than the megabyte the exports ask standard output's pipe
    // to hold, so the program is still writing when the reader stops.
    for (int n = 0; n < 5000; ++n) contents.hosts.push_back(RoundTripContents().hosts[0]);
    ASSERT_TRUE(WriteZvkFolder(folder.path, contents));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool ignoreSigpipe;
    } cases[] = {
        {"--json", {"--json", "hosts"}, false},
        {"--print", {"--print", "hosts"}, false},
        {"--json, SIGPIPE ignored", {"--json", "hosts"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions options{c.args, folder.path};
        options.closeOutputAfter = 1;
        options.ignoreSigpipe = c.ignoreSigpipe;
        ProgramRun run = RunOrnivad(options);
        EXPECT_FALSE(run.exited) << "status " << run.status;
        EXPECT_EQ(run.signal, SIGPIPE);
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
