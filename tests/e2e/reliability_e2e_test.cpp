// Hostile input end to end: the built binary in an 80x25 pty on bad record
// files (damaged, oversized, not files at all, unreadable, shrinking), under
// signals in every state, suspended and resumed, flooded with input, and on
// a read-only data folder. Each run must show the data or stop through its
// run-time error, and always leave the terminal as it found it. The plain
// menu and viewer paths are menu_e2e_test.cpp and viewer_e2e_test.cpp;
// docs/reliability.md tabulates what these tests show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"
#include "hostile_names.h"
#include "record_makers.h"
#include "zvk_writer/zvk_writer.h"

namespace {

namespace fs = std::filesystem;

const char* const kDeckerQuestion = "Welcher Decker soll geladen werden?";
const char* const kHostQuestion = "Welcher Host soll geladen werden?";
const char* const kDeckQuestion = "Welches Deck soll geladen werden?";

// Memory a run may reach at its peak, sanitizers included: far below what
// holding a large file, or the input of a flood, would take.
constexpr long kPeakMemoryBoundKb = 256 * 1024;

RecordBytes ThreeDeckers() {
    return JoinRecords({EncodeDeckerRecord(MakeDecker("Decker 1", 1)), EncodeDeckerRecord(MakeDecker("Decker 2", 2)),
                        EncodeDeckerRecord(MakeDecker("Decker 3", 3))});
}

void WriteDemoFolder(const OrnivadRun& run) {
    ZvkContents contents;
    HostRecord host;
    host.name = MakeText("Konzern");
    host.security = 4;
    contents.hosts = {host};
    DeckRecord deck;
    deck.type = MakeText("Fuchi");
    deck.mpcp = 6;
    for (Text& name : deck.valueNames) name = MakeText("x");  // left out of the sheet
    deck.valueNames[0] = MakeText("Speicher");
    deck.values[0] = 50;
    contents.decks = {deck};
    contents.deckers = {MakeDecker("Decker 1", 1), MakeDecker("Decker 2", 2), MakeDecker("Decker 3", 3)};
    ASSERT_TRUE(WriteZvkFolder(run.folder.path, contents));
}

// The program started as the user `nobody` when the tests run as root, whom
// no file permission stops; setpriv changes nothing else of the process.
bool StartOrnivadUnprivileged(PtySession& session, const std::string& folder) {
    SessionOptions options;
    options.workingDirectory = folder;
    if (geteuid() == 0) {
        options.argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", ORNIVAD_BINARY};
    } else {
        options.argv = {ORNIVAD_BINARY};
    }
    return StartSession(session, options);
}

// True when the program can be run without root's rights: as another user
// already, or as `nobody` through setpriv, who must be able to reach the
// binary (a checkout below a private home folder is out of its reach).
bool CanDropPrivileges() {
    if (geteuid() != 0) return true;
    if (access("/usr/bin/setpriv", X_OK) != 0) return false;
    const std::string probe = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups -- /usr/bin/test -x '" +
                              std::string(ORNIVAD_BINARY) + "'";
    return std::system(probe.c_str()) == 0;
}

// The line discipline's modes after the program ended: line editing and echo
// back on (no raw or cbreak mode left behind). The master reads the pty's modes.
void ExpectCookedMode(const PtySession& session) {
    termios modes{};
    ASSERT_EQ(tcgetattr(session.master, &modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON) << "line editing left off";
    EXPECT_TRUE(modes.c_lflag & ECHO) << "echo left off";
    EXPECT_TRUE(modes.c_lflag & ISIG) << "signal keys left off";
}

void ExpectRunTimeStop(PtySession& session, const std::string& message) {
    ExpectEndedWith(session, std::stoi(message.substr(14, 3)));
    EXPECT_EQ(ReadStandardOutput(session), message + "\r\n");
    EXPECT_NE(ReadStandardError(session).find("zvk"), std::string::npos) << ReadStandardError(session);
    ExpectTerminalRestored(session);
    ExpectCookedMode(session);
}

// The child's peak resident memory in kB, from /proc; -1 when unknown.
long PeakMemoryKb(const PtySession& session) {
    std::ifstream status("/proc/" + std::to_string(session.child) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

std::string Repeat(const std::string& s, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += s;
    return result;
}

// ---- Bad files ----------------------------------------------------------

TEST(ReliabilityE2e, DamagedFilesAndNonFilesStopWithTheirRunTimeError) {
    struct Case {
        const char* what;
        int menuRow;
        std::function<void(const OrnivadRun&)> make;
        const char* message;
    };
    const auto file = [](const char* name, RecordBytes bytes) {
        return [name, bytes](const OrnivadRun& run) {
            fs::create_directory(run.Zvk());
            ASSERT_TRUE(WriteFileBytes(run.Zvk(name), bytes));
        };
    };
    RecordBytes truncated = ThreeDeckers();
    truncated.resize(truncated.size() - 40);
    RecordBytes oneByteOver = ThreeDeckers();
    oneByteOver.push_back('x');
    const Case cases[] = {
        {"decker file cut inside its last record", kDeckerRow, file("Decker.zvk", truncated),
         "Runtime error 100 at 0C2E:00A6."},
        {"decker file one byte over three records", kDeckerRow, file("Decker.zvk", oneByteOver),
         "Runtime error 100 at 0C2E:00A6."},
        {"hosts file of 0xFF bytes, not a whole record", kHostsRow, file("Hosts.zvk", RecordBytes(5000, 0xFF)),
         "Runtime error 100 at 0C2E:00A6."},
        {"a folder named Decker.zvk", kDeckerRow,
         [](const OrnivadRun& run) { fs::create_directories(run.Zvk("Decker.zvk")); },
         "Runtime error 005 at 0C2E:0047."},
        {"a FIFO named Decks.zvk", kDecksRow,
         [](const OrnivadRun& run) {
             fs::create_directory(run.Zvk());
             ASSERT_EQ(mkfifo(run.Zvk("Decks.zvk").c_str(), 0644), 0);
         },
         "Runtime error 005 at 0C2E:0047."},
        {"Hosts.zvk a link to /dev/zero", kHostsRow,
         [](const OrnivadRun& run) {
             fs::create_directory(run.Zvk());
             fs::create_symlink("/dev/zero", run.Zvk("Hosts.zvk"));
         },
         "Runtime error 005 at 0C2E:0047."},
        {"Decker.zvk a link to /dev/null", kDeckerRow,
         [](const OrnivadRun& run) {
             fs::create_directory(run.Zvk());
             fs::create_symlink("/dev/null", run.Zvk("Decker.zvk"));
         },
         "Runtime error 005 at 0C2E:0047."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrnivadRun run;
        c.make(run);
        StartAtMainMenu(run.session, run.folder.path);
        SendLeftClick(run.session, 2, c.menuRow);
        ExpectRunTimeStop(run.session, c.message);
        EXPECT_EQ(run.session.rawOutput.find("soll geladen werden?"), std::string::npos) << "no list before the stop";
    }
}

struct ZvkFile {
    const char* name;
    int menuRow;
};

const ZvkFile kZvkFiles[] = {{"Hosts.zvk", kHostsRow}, {"Decks.zvk", kDecksRow}, {"Decker.zvk", kDeckerRow}};

TEST(ReliabilityE2e, AnEmptyFileListsNothingAndTheVisitEnds) {
    for (const ZvkFile& file : kZvkFiles) {
        SCOPED_TRACE(file.name);
        OrnivadRun run;
        fs::create_directory(run.Zvk());
        std::ofstream(run.Zvk(file.name)).close();
        StartAtMainMenu(run.session, run.folder.path);
        SendLeftClick(run.session, 2, file.menuRow);
        ASSERT_TRUE(WaitForText(run.session, "soll geladen werden?")) << DescribeScreen(run.session);
        EXPECT_EQ(RowText(run.session, 3), "");
        SendKey(run.session, Key::Enter);  // names no record: the visit ends without a sheet
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
        SendLeftClick(run.session, 2, 6);
        ExpectEndedWith(run.session, 0);
    }
}

// Every length byte 255, or every byte 0xFF: each text is cut to its field,
// the numbers read -1, and the sheet shows; nothing is read past a record.
// Records of `size` bytes of 'L' whose text fields, at `textOffsets`, all
// have the length byte 255, whatever their capacity.
RecordBytes FullLengthRecords(size_t size, int count, const std::vector<size_t>& textOffsets) {
    RecordBytes record(size, 'L');
    for (size_t offset : textOffsets) record[offset] = 255;
    return JoinRecords(std::vector<RecordBytes>(static_cast<size_t>(count), record));
}

std::vector<size_t> FieldOffsets(size_t first, size_t width, int count) {
    std::vector<size_t> offsets = {0};
    for (int i = 0; i < count; ++i) offsets.push_back(first + width * static_cast<size_t>(i));
    return offsets;
}

TEST(ReliabilityE2e, FullLengthBytesAndAll0xFFRecordsAreShownCutToTheirFields) {
    struct Case {
        const char* what;
        int menuRow;
        const char* file;
        RecordBytes bytes;
        const char* question;
        std::string sheetText;               // stands on the sheet's last screen
        std::vector<std::string> sheetRows;  // the sheet's first rows, when it fits
    };
    const std::string nbsp = "\u00a0";  // code page 437's 0xFF
    // A decker name of capacity 127 fills the 74 columns after "Name: " and 53
    // of the next row. Host and deck sheets of 30 full slots scroll; their last
    // rows show the slots' numbers, 'L' (76) or -1, with the names.
    const Case cases[] = {
        {"hosts, length bytes 255",
         kHostsRow,
         "Hosts.zvk",
         FullLengthRecords(7865, 2, FieldOffsets(155, 256, 30)),
         kHostQuestion,
         "76 " + std::string(77, 'L'),
         {}},
        {"decks, length bytes 255",
         kDecksRow,
         "Decks.zvk",
         FullLengthRecords(4003, 2, FieldOffsets(163, 128, 30)),
         kDeckQuestion,
         std::string(47, 'L') + ": 76",
         {}},
        {"deckers, length bytes 255",
         kDeckerRow,
         "Decker.zvk",
         FullLengthRecords(129, 2, {0}),
         kDeckerQuestion,
         "Computer Skill: 76",
         {"Name: " + std::string(74, 'L'), std::string(53, 'L'), "Computer Skill: 76"}},
        {"hosts, all 0xFF",
         kHostsRow,
         "Hosts.zvk",
         RecordBytes(2 * 7865, 0xFF),
         kHostQuestion,
         "-1 " + Repeat(nbsp, 77),
         {}},
        {"decks, all 0xFF",
         kDecksRow,
         "Decks.zvk",
         RecordBytes(2 * 4003, 0xFF),
         kDeckQuestion,
         Repeat(nbsp, 47) + ": -1",
         {}},
        {"deckers, all 0xFF",
         kDeckerRow,
         "Decker.zvk",
         RecordBytes(2 * 129, 0xFF),
         kDeckerQuestion,
         "Computer Skill: -1",
         {"Name: " + Repeat(nbsp, 74), Repeat(nbsp, 53), "Computer Skill: -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrnivadRun run;
        fs::create_directory(run.Zvk());
        ASSERT_TRUE(WriteFileBytes(run.Zvk(c.file), c.bytes));
        StartAtMainMenu(run.session, run.folder.path);
        SendLeftClick(run.session, 2, c.menuRow);
        ASSERT_TRUE(WaitForRowText(run.session, 1, c.question)) << DescribeScreen(run.session);
        SendKey(run.session, Key::Enter);
        ASSERT_TRUE(WaitForText(run.session, c.sheetText)) << DescribeScreen(run.session);
        for (size_t row = 1; row <= c.sheetRows.size(); ++row) {
            EXPECT_EQ(RowText(run.session, static_cast<int>(row)), c.sheetRows[row - 1]) << "row " << row;
        }
        SendBytes(run.session, "x");
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
        SendLeftClick(run.session, 2, 6);
        ExpectEndedWith(run.session, 0);
        ExpectTerminalRestored(run.session);
    }
}

// Folder names made to attack the terminal, in the places the viewer
// writes a name on standard error: the run-time stop's line about a
// missing zvk folder (started in the folder), about a record file that is a
// folder (the folder as DIR), and the line about an unknown TERM. Each line
// shows the name escaped and sends no control byte.
TEST(ReliabilityE2e, HostileFolderNamesAndTermAreWrittenEscaped) {
    enum class Place { StartedInFolderWithoutZvk, DirWithAFolderAsDeckerFile, UnknownTerm };
    struct Case {
        const char* what;
        Place place;
        int status;
    } cases[] = {
        {"View Decker started in a folder without zvk", Place::StartedInFolderWithoutZvk, 3},
        {"View Decker in a DIR whose Decker.zvk is a folder", Place::DirWithAFolderAsDeckerFile, 5},
        {"an unknown TERM", Place::UnknownTerm, 1},
    };
    for (const Case& c : cases) {
        for (const HostileName& name : HostileNames()) {
            SCOPED_TRACE(std::string(c.what) + ", " + name.what);
            OrnivadRun run;
            const std::string dir = run.folder.path + "/" + name.bytes;
            fs::create_directories(c.place == Place::DirWithAFolderAsDeckerFile ? dir + "/zvk/Decker.zvk" : dir);
            SessionOptions options;
            options.argv = {ORNIVAD_BINARY};
            options.workingDirectory = dir;
            if (c.place == Place::DirWithAFolderAsDeckerFile) {
                options.argv.push_back(dir);
                options.workingDirectory = run.folder.path;
            }
            if (c.place == Place::UnknownTerm) options.argv = {"/usr/bin/env", "TERM=" + name.bytes, ORNIVAD_BINARY};
            ASSERT_TRUE(StartSession(run.session, options));
            if (c.place != Place::UnknownTerm) {
                ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
                SendLeftClick(run.session, 2, kDeckerRow);
            }
            ExpectEndedWith(run.session, c.status);
            const std::string err = ReadStandardError(run.session);
            EXPECT_TRUE(OnlyPrintableLines(err)) << err;
            EXPECT_NE(err.find("$'"), std::string::npos) << err;
            EXPECT_NE(err.find(name.shown), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

// Names made of control bytes and escape sequences: the screen shows their
// code page 437 glyphs, and none of the sequences reaches the terminal.
TEST(ReliabilityE2e, EscapeSequencesInRecordDataShowAsGlyphsAndNeverReachTheTerminal) {
    const std::string hostile =
        "\x1b]0;zvk-title\x07\x1b[?1049l\x1b[?1000l\x1b"
        "c\x1b[6n\x9b"
        "31m\r\n\x08\x7f";
    // The same bytes as code page 437 glyphs.
    const std::string glyphs =
        "\u2190]0;zvk-title\u2022\u2190[?1049l\u2190[?1000l\u2190c\u2190[6n\u00a231m\u266a\u25d9\u25d8\u2302";
    HostRecord host;
    host.name = MakeText(hostile);
    host.thresholdNames[0] = MakeText(hostile);
    host.thresholds[0] = 3;
    DeckRecord deck;
    deck.type = MakeText(hostile);
    for (Text& name : deck.valueNames) name = MakeText("x");  // left out of the sheet
    deck.valueNames[0] = MakeText(hostile);
    deck.values[0] = 7;
    ZvkContents contents;
    contents.hosts = {host};
    contents.decks = {deck};
    contents.deckers = {MakeDecker(hostile, 2)};
    OrnivadRun run;
    ASSERT_TRUE(WriteZvkFolder(run.folder.path, contents));
    StartAtMainMenu(run.session, run.folder.path);
    const size_t menuShownAt = run.session.rawOutput.size();

    struct Visit {
        int menuRow;
        std::string sheetRow;  // a row of the sheet that shows the name's glyphs
    };
    for (const Visit& visit : {Visit{kHostsRow, "Hostname: " + glyphs}, Visit{kDecksRow, "Typ: " + glyphs},
                               Visit{kDeckerRow, "Name: " + glyphs}}) {
        SCOPED_TRACE(visit.sheetRow);
        SendLeftClick(run.session, 2, visit.menuRow);
        ASSERT_TRUE(WaitForRowText(run.session, 3, glyphs)) << DescribeScreen(run.session);
        SendKey(run.session, Key::Enter);
        ASSERT_TRUE(WaitForRowText(run.session, 1, visit.sheetRow)) << DescribeScreen(run.session);
        EXPECT_TRUE(run.session.modes.altScreen);
        EXPECT_FALSE(run.session.modes.cursorVisible);
        EXPECT_EQ(run.session.modes.mouse, MouseMode::Move);
        SendBytes(run.session, "x");
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    }
    ASSERT_NE(ScreenText(run.session).find("View Hosts"), std::string::npos);
    const std::string stream = run.session.rawOutput.substr(menuShownAt);
    for (const char* sequence : {"\x1b]", "\x07", "\x1b[?1049l", "\x1b[?1000l",
                                 "\x1b"
                                 "c",
                                 "\x1b[6n", "\r\n\x08"}) {
        EXPECT_EQ(stream.find(sequence), std::string::npos) << "the data's sequence reached the terminal";
    }
    EXPECT_EQ(stream.find("\x7f"), std::string::npos);
    EXPECT_FALSE(run.session.modes.titleSet);
    SendLeftClick(run.session, 2, 6);
    ExpectEndedWith(run.session, 0);
}

TEST(ReliabilityE2e, AnUnreadableFileStopsWithAccessDenied) {
    if (!CanDropPrivileges())
        GTEST_SKIP() << "running as root, and nobody cannot run the binary: root reads every file";
    OrnivadRun run;
    fs::create_directory(run.Zvk());
    ASSERT_TRUE(WriteFileBytes(run.Zvk("Decker.zvk"), ThreeDeckers()));
    chmod(run.Zvk("Decker.zvk").c_str(), 0);
    chmod(run.folder.path.c_str(), 0755);  // the unprivileged program must reach the folder
    ASSERT_TRUE(StartOrnivadUnprivileged(run.session, run.folder.path));
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session) << ReadStandardError(run.session);
    SendLeftClick(run.session, 2, kDeckerRow);
    ExpectRunTimeStop(run.session, "Runtime error 005 at 0C2E:0047.");
    EXPECT_NE(ReadStandardError(run.session).find("Permission denied"), std::string::npos);
}

TEST(ReliabilityE2e, ASparseGigabyteHostsFileIsListedAndShownInBoundedMemory) {
    constexpr long kRecords = 127146;  // 1,000,003,290 bytes: whole records, about 1 GB
    OrnivadRun run;
    HostRecord first;
    first.name = MakeText("Erster Host");
    first.security = 9;
    ZvkContents contents;
    contents.hosts = {first};
    ASSERT_TRUE(WriteZvkFolder(run.folder.path, contents));
    fs::resize_file(run.Zvk("Hosts.zvk"), kRecords * 7865);  // the rest is a hole: zero bytes
    StartAtMainMenu(run.session, run.folder.path);
    SendLeftClick(run.session, 2, kHostsRow);
    ASSERT_TRUE(WaitForRowText(run.session, 3, "Erster Host", 60000)) << DescribeScreen(run.session);
    EXPECT_TRUE(WaitForText(run.session, "1/127146")) << DescribeScreen(run.session);
    const long peakKb = PeakMemoryKb(run.session);
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, kPeakMemoryBoundKb) << "peak " << peakKb << " kB for a 1 GB file";
    std::printf("[ memory   ] 1 GB sparse hosts file: peak %ld kB\n", peakKb);
    SendKey(run.session, Key::Up);  // wraps to the last record, a hole of zeros with an empty name
    SendKey(run.session, Key::Enter);
    ASSERT_TRUE(WaitForRowText(run.session, 1, "Hostname:")) << DescribeScreen(run.session);
    SendBytes(run.session, "x");
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    SendLeftClick(run.session, 2, 6);
    ExpectEndedWith(run.session, 0);
}

TEST(ReliabilityE2e, AFileThatShrinksAfterTheListingStopsWithAShortRead) {
    OrnivadRun run;
    fs::create_directory(run.Zvk());
    ASSERT_TRUE(WriteFileBytes(run.Zvk("Decker.zvk"), ThreeDeckers()));
    StartAtMainMenu(run.session, run.folder.path);
    SendLeftClick(run.session, 2, kDeckerRow);
    ASSERT_TRUE(WaitForRowText(run.session, 5, "Decker 3")) << DescribeScreen(run.session);
    fs::resize_file(run.Zvk("Decker.zvk"), 129);  // only Decker 1 is left
    SendKey(run.session, Key::Down);
    SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, 5)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    ExpectRunTimeStop(run.session, "Runtime error 100 at 0C2E:0150.");
    EXPECT_EQ(run.session.rawOutput.find("Name: "), std::string::npos) << "a sheet of stale data was shown";
    EXPECT_NE(ReadStandardError(run.session).find("became shorter while it was in use (it is 129 bytes long now"),
              std::string::npos)
        << ReadStandardError(run.session);
}

// ---- Signals and a terminal that goes away -------------------------------

enum class State { MainMenu, List, Sheet, LeftButtonHeld };

struct Ending {
    const char* what;
    int signal;  // 0: the pty's master side closes
    int status;
};

const char* StateName(State state) {
    switch (state) {
        case State::MainMenu: return "MainMenu";
        case State::List: return "List";
        case State::Sheet: return "Sheet";
        case State::LeftButtonHeld: return "LeftButtonHeld";
    }
    return "?";
}

// Brings a started program to `state`. A left button held on "View Decker"
// chooses it and goes on choosing: the list, the record under the pointer,
// its sheet and back, driven by auto-repeat.
void EnterState(OrnivadRun& run, State state) {
    switch (state) {
        case State::MainMenu: break;
        case State::List:
        case State::Sheet:
            SendLeftClick(run.session, 2, kDeckerRow);
            ASSERT_TRUE(WaitForRowText(run.session, 1, kDeckerQuestion)) << DescribeScreen(run.session);
            if (state == State::List) break;
            SendKey(run.session, Key::Enter);
            ASSERT_TRUE(WaitForRowText(run.session, 2, "Computer Skill: 1")) << DescribeScreen(run.session);
            break;
        case State::LeftButtonHeld:
            SendLeftPress(run.session, 2, kDeckerRow);
            ASSERT_TRUE(WaitForRowText(run.session, 1, kDeckerQuestion)) << DescribeScreen(run.session);
            break;
    }
}

class SignalEndsTest : public ::testing::TestWithParam<std::tuple<State, Ending>> {};

TEST_P(SignalEndsTest, EndsWithItsStatusAndTheTerminalGivenBack) {
    const auto [state, ending] = GetParam();
    OrnivadRun run;
    fs::create_directory(run.Zvk());
    ASSERT_TRUE(WriteFileBytes(run.Zvk("Decker.zvk"), ThreeDeckers()));
    StartAtMainMenu(run.session, run.folder.path);
    EnterState(run, state);
    if (ending.signal != 0) {
        SendSignal(run.session, ending.signal);
    } else {
        CloseMaster(run.session);
    }
    ExpectEndedWith(run.session, ending.status);
    EXPECT_EQ(ReadStandardOutput(run.session).find("Runtime error"), std::string::npos);
    if (ending.signal == 0) return;  // no terminal is left to look at
    ExpectTerminalRestored(run.session);
    ExpectCookedMode(run.session);
}

const Ending kEndings[] = {
    {"SIGTERM", SIGTERM, 128 + SIGTERM},
    {"SIGHUP", SIGHUP, 128 + SIGHUP},
    {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
    {"SIGINT", SIGINT, 255},
    {"MasterClosed", 0, 128 + SIGHUP},
    // Every other signal whose default is to end the process.
    {"SIGUSR1", SIGUSR1, 128 + SIGUSR1},
    {"SIGUSR2", SIGUSR2, 128 + SIGUSR2},
    {"SIGALRM", SIGALRM, 128 + SIGALRM},
    {"SIGVTALRM", SIGVTALRM, 128 + SIGVTALRM},
    {"SIGPROF", SIGPROF, 128 + SIGPROF},
    {"SIGXCPU", SIGXCPU, 128 + SIGXCPU},
    {"SIGXFSZ", SIGXFSZ, 128 + SIGXFSZ},
    {"SIGPWR", SIGPWR, 128 + SIGPWR},
    {"SIGIO", SIGIO, 128 + SIGIO},
    {"SIGSYS", SIGSYS, 128 + SIGSYS},
    {"SIGTRAP", SIGTRAP, 128 + SIGTRAP},
    {"SIGSTKFLT", SIGSTKFLT, 128 + SIGSTKFLT},
};

INSTANTIATE_TEST_SUITE_P(EveryState, SignalEndsTest,
                         ::testing::Combine(::testing::Values(State::MainMenu, State::List, State::Sheet,
                                                              State::LeftButtonHeld),
                                            ::testing::ValuesIn(kEndings)),
                         [](const auto& info) {
                             return std::string(StateName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).what;
                         });

// ---- Suspend and resume --------------------------------------------------

// Ctrl-Z in a shell with job control stops the program as a job and gives
// the terminal back; fg brings it back with its screen redrawn as it was.
TEST(ReliabilityE2e, ControlZAndFgGiveTheTerminalBackAndRedrawTheScreen) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash for job control";
    OrnivadRun run;
    fs::create_directory(run.Zvk());
    ASSERT_TRUE(WriteFileBytes(run.Zvk("Decker.zvk"), ThreeDeckers()));
    SessionOptions options;
    // The harness sends standard output and error to files; the shell's
    // prompt and job reports belong on the terminal.
    options.argv = {"/bin/bash", "-c", "exec /bin/bash --norc --noprofile -i >/dev/tty 2>&1"};
    options.workingDirectory = run.folder.path;
    ASSERT_TRUE(StartSession(run.session, options));
    // Typed before its prompt, a line is thrown away when bash sets up the terminal.
    ASSERT_TRUE(WaitForText(run.session, "bash")) << DescribeScreen(run.session);
    SendBytes(run.session, "echo ready-$((40+2))\r");
    ASSERT_TRUE(WaitForText(run.session, "ready-42")) << DescribeScreen(run.session);
    SendBytes(run.session, std::string(ORNIVAD_BINARY) + "\r");
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);

    // The main menu and the list with the highlight moved off its start, then
    // the sheet of the second decker.
    for (State state : {State::MainMenu, State::List, State::Sheet}) {
        SCOPED_TRACE(StateName(state));
        if (state == State::List) {
            SendLeftClick(run.session, 2, kDeckerRow);
            ASSERT_TRUE(WaitForRowText(run.session, 1, kDeckerQuestion)) << DescribeScreen(run.session);
        }
        if (state == State::Sheet) {
            SendKey(run.session, Key::Enter);
            ASSERT_TRUE(WaitForRowText(run.session, 2, "Computer Skill: 2")) << DescribeScreen(run.session);
        } else {
            SendKey(run.session, Key::Down);
            ASSERT_TRUE(WaitForHighlight(run.session, 4)) << DescribeScreen(run.session);
        }
        const std::string before = ScreenText(run.session);
        SendBytes(run.session, "\x1a");  // Ctrl-Z
        ASSERT_TRUE(WaitForText(run.session, "Stopped")) << DescribeScreen(run.session);
        EXPECT_FALSE(run.session.modes.altScreen);
        EXPECT_TRUE(run.session.modes.cursorVisible);
        EXPECT_EQ(run.session.modes.mouse, MouseMode::None);
        SendBytes(run.session, "fg\r");
        ASSERT_TRUE(WaitUntil(run.session, [&] { return ScreenText(run.session) == before; }))
            << "not redrawn as it was\n"
            << DescribeScreen(run.session);
        EXPECT_TRUE(run.session.modes.altScreen);
        EXPECT_EQ(run.session.modes.mouse, MouseMode::Move);
    }
    SendBytes(run.session, "x");  // ends the sheet
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    SendLeftClick(run.session, 2, 6);
    // Typed only once the program is gone, or it would read the line itself.
    ASSERT_TRUE(WaitUntil(run.session, [&] { return !run.session.modes.altScreen; })) << DescribeScreen(run.session);
    SendBytes(run.session, "echo status-$?\r");
    ASSERT_TRUE(WaitForText(run.session, "status-0")) << DescribeScreen(run.session);
    ExpectTerminalRestored(run.session);
    SendBytes(run.session, "exit\r");
    WaitForExit(run.session);
}

// A stop from outside (SIGSTOP, then SIGCONT) leaves the screen to others
// meanwhile; on SIGCONT the program draws it whole again.
TEST(ReliabilityE2e, AContinueAfterAStopFromOutsideRedrawsTheScreen) {
    OrnivadRun run;
    StartAtMainMenu(run.session, run.folder.path);
    SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, 4));
    SendSignal(run.session, SIGSTOP);
    const std::string wipe = "\x1b[2J\x1b[H";  // as another program drawing over it would
    vterm_input_write(run.session.vterm, wipe.data(), wipe.size());
    ASSERT_EQ(RowText(run.session, 1), "");
    SendSignal(run.session, SIGCONT);
    EXPECT_TRUE(WaitForMainMenu(run.session, 4)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Down);
    EXPECT_TRUE(WaitForHighlight(run.session, 5)) << DescribeScreen(run.session);
}

// ---- A flood of input ----------------------------------------------------

// Writes `bytes` to the program while reading what it draws, so neither side
// can block the other on a full pty.
void Flood(PtySession& session, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = write(session.master, bytes.data() + sent, std::min<size_t>(4096, bytes.size() - sent));
        if (count > 0) sent += static_cast<size_t>(count);
        PumpOutput(session, count > 0 ? 0 : 10);
    }
}

// 100 KB of keys that only move, mouse moves without a button, wheel turns and
// right-button clicks: nothing in it chooses.
std::string FloodBytes() {
    std::string bytes;
    for (int i = 0; bytes.size() < 100 * 1024; ++i) {
        bytes += "\x1b[B";
        bytes += "p";
        bytes += "\x1b[<35;" + std::to_string(1 + i % 80) + ";" + std::to_string(1 + i % 25) + "M";
        bytes += "\x1b[<64;10;10M\x1b[<65;10;10M";
        bytes += "\x1b[<2;40;12M\x1b[<2;40;12m";
    }
    return bytes;
}

long ElapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// The keyboard buffer holds 15 keys and the mouse queue 16 button changes;
// what comes while they are full is dropped, as the console drops keys, and
// each event the list takes costs its redraw and 100 ms pause. So an Esc or a
// click sent right after the flood may be lost: like a user, the test sends
// it again every 250 ms until it works (docs/reliability.md has the times).
TEST(ReliabilityE2e, AFloodOfInputLeavesEscAndExeuntWorking) {
    OrnivadRun run;
    fs::create_directory(run.Zvk());
    ASSERT_TRUE(WriteFileBytes(run.Zvk("Decker.zvk"), ThreeDeckers()));
    StartAtMainMenu(run.session, run.folder.path);
    const long peakBefore = PeakMemoryKb(run.session);

    // In a list: after the flood, Esc leaves it for the main menu.
    SendLeftClick(run.session, 2, kDeckerRow);
    ASSERT_TRUE(WaitForRowText(run.session, 1, kDeckerQuestion)) << DescribeScreen(run.session);
    Flood(run.session, FloodBytes());
    auto sent = std::chrono::steady_clock::now();
    int escapes = 0;
    ASSERT_TRUE(WaitUntil(
        run.session,
        [&] {
            if (WaitForMainMenu(run.session, 3, 0)) return true;
            if (ElapsedMs(sent) >= escapes * 250) {
                SendKey(run.session, Key::Escape);
                ++escapes;
            }
            return false;
        },
        15000))
        << DescribeScreen(run.session);
    std::printf("[ flood    ] Esc after 100 KB: main menu after %ld ms, %d Esc sent\n", ElapsedMs(sent), escapes);

    // In the main menu: after the flood, a click on Exeunt ends the program.
    Flood(run.session, FloodBytes());
    const long peakAfter = PeakMemoryKb(run.session);
    EXPECT_LT(peakAfter, kPeakMemoryBoundKb);
    EXPECT_LT(peakAfter - peakBefore, 16 * 1024) << "the flood's bytes were kept";
    std::printf("[ memory   ] peak %ld kB before two floods, %ld kB after\n", peakBefore, peakAfter);
    sent = std::chrono::steady_clock::now();
    int clicks = 0;
    while (!WaitForExit(run.session, 250).ended && ElapsedMs(sent) < 15000) {
        SendLeftClick(run.session, 2, 6);
        ++clicks;
    }
    ExpectEndedWith(run.session, 0);
    std::printf("[ flood    ] Exeunt after 100 KB: ended after %ld ms, %d clicks sent\n", ElapsedMs(sent), clicks);
    ExpectTerminalRestored(run.session);
}

// ---- A read-only data folder ---------------------------------------------

struct FileStamp {
    std::string bytes;
    struct timespec modified;
};

std::map<std::string, FileStamp> StampFolder(const std::string& folder) {
    std::map<std::string, FileStamp> stamps;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        std::string bytes;
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        stamps[entry.path().string()] = FileStamp{bytes, info.st_mtim};
    }
    return stamps;
}

TEST(ReliabilityE2e, AReadOnlyDataFolderWorksAndStaysUnchanged) {
    if (!CanDropPrivileges())
        GTEST_SKIP() << "running as root, and nobody cannot run the binary: root writes every file";
    OrnivadRun run;
    WriteDemoFolder(run);
    for (const char* name : {"Hosts.zvk", "Decks.zvk", "Decker.zvk"}) chmod(run.Zvk(name).c_str(), 0444);
    chmod(run.Zvk().c_str(), 0555);
    chmod(run.folder.path.c_str(), 0555);
    const auto before = StampFolder(run.folder.path);

    ASSERT_TRUE(StartOrnivadUnprivileged(run.session, run.folder.path));
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session) << ReadStandardError(run.session);
    struct Visit {
        int menuRow;
        const char* sheetRow;
    };
    for (const Visit& visit :
         {Visit{kHostsRow, "Hostname: Konzern"}, Visit{kDecksRow, "Typ: Fuchi"}, Visit{kDeckerRow, "Name: Decker 1"}}) {
        SCOPED_TRACE(visit.sheetRow);
        SendLeftClick(run.session, 2, visit.menuRow);
        ASSERT_TRUE(WaitForText(run.session, "soll geladen werden?")) << DescribeScreen(run.session);
        SendKey(run.session, Key::Enter);
        ASSERT_TRUE(WaitForRowText(run.session, 1, visit.sheetRow)) << DescribeScreen(run.session);
        SendBytes(run.session, "x");
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    }
    SendLeftClick(run.session, 2, 6);
    ExpectEndedWith(run.session, 0);
    EXPECT_EQ(ReadStandardError(run.session), "");

    const auto after = StampFolder(run.folder.path);
    ASSERT_EQ(after.size(), before.size()) << "a file was added or removed";
    for (const auto& [path, stamp] : before) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(after.count(path));
        EXPECT_EQ(after.at(path).bytes, stamp.bytes);
        EXPECT_EQ(after.at(path).modified.tv_sec, stamp.modified.tv_sec);
        EXPECT_EQ(after.at(path).modified.tv_nsec, stamp.modified.tv_nsec);
    }
    chmod(run.folder.path.c_str(), 0755);  // so the folder can be removed
    chmod(run.Zvk().c_str(), 0755);
}

}  // namespace
