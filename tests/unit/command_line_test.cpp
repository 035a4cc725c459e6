// The command line as parsed: each form the program takes and each one it
// refuses, with what the refusal says. Running the binary with them (the
// statuses, the streams) is tests/cli.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/data_folder.h"

namespace {

// Feeds argument lists through the parser and hands strings to the usage and folder functions,
// comparing each result with a table row or a fixed text. Parse is the way in for the command line
// cases: it puts the program name in front, builds a null-ended argv and returns the CommandLine
// for the loops to check field by field. The usage and folder tests call their functions directly.
// Nothing is shared between the tests, so a row can be added or moved without touching the others.
CommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "ornivad");
    std::vector<char*> argv;
    // The pointers go into the strings of args, so the program name has to be inserted before this
    // loop: a later change to the vector could move the strings and leave argv dangling.
    for (std::string& a : args) argv.push_back(a.data());
    // The null is not counted, as in a real main: for {"-V"} argc is 2 and argv has three entries.
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLineTest, FormsTaken) {
    struct Case {
        std::vector<std::string> args;
        RunMode mode;
        RecordKind kind;
        const char* name;    // nullptr: no NAME
        const char* folder;  // nullptr: no DIR
    } cases[] = {
        {{}, RunMode::Screen, RecordKind::Hosts, nullptr, nullptr},
        {{"/data/game"}, RunMode::Screen, RecordKind::Hosts, nullptr, "/data/game"},
        {{"-C", "d"}, RunMode::Screen, RecordKind::Hosts, nullptr, "d"},
        {{"--help"}, RunMode::Help, RecordKind::Hosts, nullptr, nullptr},
        {{"-h", "--version"}, RunMode::Help, RecordKind::Hosts, nullptr, nullptr},
        {{"-V"}, RunMode::Version, RecordKind::Hosts, nullptr, nullptr},
        {{"--print", "decks"}, RunMode::Print, RecordKind::Decks, nullptr, nullptr},
        {{"--print=deckers", "Kröte"}, RunMode::Print, RecordKind::Deckers, "Kröte", nullptr},
        {{"--print", "hosts", ""}, RunMode::Print, RecordKind::Hosts, "", nullptr},
        {{"Name", "--print", "hosts", "-C", "d"}, RunMode::Print, RecordKind::Hosts, "Name", "d"},
        {{"--print", "hosts", "--", "-Name"}, RunMode::Print, RecordKind::Hosts, "-Name", nullptr},
        {{"--json", "deckers", "--directory=d"}, RunMode::Json, RecordKind::Deckers, nullptr, "d"},
        {{"-C", "d", "--names=decks"}, RunMode::Names, RecordKind::Decks, nullptr, "d"},
        {{"--json", "decks", "--raw"}, RunMode::Json, RecordKind::Decks, nullptr, nullptr},
        {{"--pack", "hosts"}, RunMode::Pack, RecordKind::Hosts, nullptr, nullptr},
        {{"--pack=deckers", "-o", "zvk/Decker.zvk"}, RunMode::Pack, RecordKind::Deckers, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::string label;
        // Each argument gets its own brackets so that an empty one still shows in a failure:
        // {"--print", "hosts", ""} is traced as [--print][hosts][].
        for (const std::string& a : c.args) label += "[" + a + "]";
        SCOPED_TRACE(label);
        CommandLine line = Parse(c.args);
        // A form refused by mistake comes back as Usage with its reason in problem, so the reason
        // is printed with the mismatch.
        EXPECT_EQ(line.mode, c.mode) << line.problem;
        // kind is compared only for the modes that take a KIND. In the screen, help and version
        // rows Hosts is a filler and demands nothing of the parser.
        if (c.mode == RunMode::Print || c.mode == RunMode::Json || c.mode == RunMode::Names ||
            c.mode == RunMode::Pack) {
            EXPECT_EQ(line.kind, c.kind);
        }
        // The raw and output flags have no column; they are expected from the row's own words by
        // exact match. A new row must therefore spell --raw and -o as separate, unabbreviated
        // words.
        EXPECT_EQ(line.raw, std::find(c.args.begin(), c.args.end(), "--raw") != c.args.end());
        EXPECT_EQ(line.hasOutput, std::find(c.args.begin(), c.args.end(), "-o") != c.args.end());
        // The path is fixed here, so another row with -o has to use the same one or the table
        // needs a column for it.
        if (line.hasOutput) {
            EXPECT_EQ(line.output, "zvk/Decker.zvk");
        }
        // Being given and being empty are different things: the row with "" expects hasName true
        // and an empty name, a nullptr row expects hasName false.
        EXPECT_EQ(line.hasName, c.name != nullptr);
        if (c.name) {
            EXPECT_EQ(line.name, c.name);
        }
        EXPECT_EQ(line.hasFolder, c.folder != nullptr);
        if (c.folder) {
            EXPECT_EQ(line.folder, c.folder);
        }
    }
}

// The exact text is compared, so the table also settles which fault is named when help is asked
// for as well: {"--help", "--bogus"} is refused over --bogus although --help alone is a form
// taken.
TEST(CommandLineTest, FormsRefusedSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"-hx"}, "unknown option '-x'"},
        {{"--help", "-xh"}, "unknown option '-x'"},
        {{"-\x01"}, "unknown option $'-\\001'"},  // a control is escaped
        // An option that takes no argument given one is named as typed, not
        // as its short letter.
        {{"--help=x"}, "option '--help' takes no argument"},
        {{"--he=x"}, "option '--he' takes no argument"},
        {{"--version="}, "option '--version' takes no argument"},
        {{"a", "b"}, "one DIR at most: 'b' is a second one"},
        {{"-C", "a", "b"}, "one DIR at most: 'b' is a second one"},
        {{"--print"}, "option '--print' needs an argument"},
        {{"-C"}, "option '-C' needs an argument"},
        {{"-hC"}, "option '-C' needs an argument"},
        {{"--directory"}, "option '--directory' needs an argument"},
        {{"--dir"}, "option '--dir' needs an argument"},
        {{"--print", "Hosts"}, "unknown KIND 'Hosts' (hosts, decks or deckers)"},
        {{"--print", "hosts", "a", "b"}, "--print takes one NAME at most: 'b' is a second one"},
        {{"--json", "hosts", "a"}, "--json takes no NAME or DIR: 'a' (use -C DIR for a folder)"},
        {{"--json", "hosts", "--print", "hosts"}, "one of --print, --json, --names and --pack, once"},
        {{"--names", "hosts", "--names", "decks"}, "one of --print, --json, --names and --pack, once"},
        {{"--names", "hosts", "a"}, "--names takes no NAME or DIR: 'a' (use -C DIR for a folder)"},
        {{"--names", "hostz"}, "unknown KIND 'hostz' (hosts, decks or deckers)"},
        // KIND is the next word, even an option.
        {{"--json", "--raw", "hosts"}, "--json takes KIND (hosts, decks or deckers) right after it, not '--raw'"},
        {{"--pack", "-o", "f", "decks"}, "--pack takes KIND (hosts, decks or deckers) right after it, not '-o'"},
        {{"--json", "hosts", "--pack", "hosts"}, "one of --print, --json, --names and --pack, once"},
        {{"--print", "hosts", "--raw"}, "--raw goes with --json only"},
        {{"--json", "hosts", "-o", "f"}, "-o FILE goes with --pack only"},
        {{"--pack", "hosts", "-o"}, "option '-o' needs an argument"},
        {{"--pack", "hosts", "f"}, "--pack takes no NAME or DIR: 'f'"},
        {{"-C", "d", "--pack", "hosts"}, "--pack takes no -C DIR: -o FILE names the file to write"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += "[" + a + "]";
        SCOPED_TRACE(label);
        CommandLine line = Parse(c.args);
        EXPECT_EQ(line.mode, RunMode::Usage);
        // problem is the bare reason, without program name or hint; UsageErrorText puts those
        // around it.
        EXPECT_EQ(line.problem, c.problem);
    }
}

TEST(CommandLineTest, UsageErrorIsTheProblemThenTheUsageLine) {
    std::string text = UsageErrorText("unknown option '--bogus'");
    EXPECT_EQ(text.substr(0, text.find('\n')), "ornivad: unknown option '--bogus' (see ornivad --help)");
    // 15 is the length of "Usage: ornivad " with its last blank; the rest of that line is free to
    // change.
    EXPECT_EQ(text.substr(text.find('\n') + 1, 15), "Usage: ornivad ");
    // One line feed ends the problem, which leaves one for the usage part: a usage text grown to
    // several lines fails here.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

// Folders that do not exist, so none holds a zvk folder: the parent is
// the path with its last name taken off. The folders on disk are
// tests/cli's EveryFormOfDirReadsTheSameFolder.
TEST(DataFolderTest, TheZvkFolderItselfMeansItsParentAsWritten) {
    // The last name counts only as a whole and in any case, so zvkx and xzvk stay as they are.
    // Slashes around a removed name go with it, while a path that loses nothing keeps its own:
    // "/data/game/" comes back unchanged. Where nothing is left, "zVk" gives "." and "/zvk" gives
    // "/".
    struct Case {
        const char* dir;
        const char* folder;
    } cases[] = {
        {"/data/game", "/data/game"},
        {"/data/game/", "/data/game/"},
        {"/data/game/zvk", "/data/game"},
        {"/data/game/ZVK//", "/data/game"},
        {"/data//game//zvk", "/data//game"},
        {"zVk", "."},
        {"zvk/", "."},
        {"/zvk", "/"},
        {"zvkx", "zvkx"},
        {"/data/xzvk", "/data/xzvk"},
        {"/", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(DataFolderFor(c.dir), c.folder);
    }
}

}  // namespace

// --no-mouse goes with the screen and any other form; like every option it
// may be abbreviated and takes no argument.
TEST(CommandLineTest, NoMouseLeavesTheMouseToTheTerminal) {
    EXPECT_FALSE(Parse({}).noMouse);
    // The first list names its type because the element type of the braced range is deduced from
    // it; the bare braces after it are then converted to that type.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--no-mouse"}, {"--no-m", "dir"}, {"-C", "dir", "--no-mouse"}}) {
        CommandLine line = Parse(args);
        EXPECT_EQ(line.mode, RunMode::Screen) << line.problem;
        EXPECT_TRUE(line.noMouse);
    }
    CommandLine refused = Parse({"--no-mouse=yes"});
    EXPECT_EQ(refused.mode, RunMode::Usage);
    EXPECT_EQ(refused.problem, "option '--no-mouse' takes no argument");
}
