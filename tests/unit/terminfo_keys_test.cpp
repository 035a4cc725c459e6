// Every key of every installed terminal description of the common families,
// decoded: the description's key strings taken as the terminal layer takes
// them at start-up, then each string fed to the decoder alone. Each pair of
// terminal and key that decodes wrong is named. Also ESCDELAY.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// term.h names its capabilities as macros; `buttons` is also a field of the
// terminal seam's mouse change.
#undef buttons

#include "harness/scripted_terminal.h"
#include "platform/host/byte_input.h"
#include "platform/host/terminal_keys.h"
#include "platform/model/keyboard.h"

namespace {

constexpr uint16_t Ext(uint8_t scan) { return ExtendedKey(scan); }

struct ExpectedKey {
    const char* capability;
    uint16_t key;
};

// clang-format off
const ExpectedKey ExpectedKeys[] = {
    {"kcuu1", Ext(ScanUp)},       {"kcud1", Ext(ScanDown)},      {"kcub1", Ext(ScanLeft)},
    {"kcuf1", Ext(ScanRight)},    {"khome", Ext(ScanHome)},      {"kend",  Ext(ScanEnd)},
    {"kpp",   Ext(ScanPageUp)},   {"knp",   Ext(ScanPageDown)},  {"kich1", Ext(ScanInsert)},
    {"kdch1", Ext(ScanDelete)},   {"kf1",   Ext(ScanF1)},        {"kf2",   Ext(ScanF1 + 1)},
    {"kf3",   Ext(ScanF1 + 2)},   {"kf4",   Ext(ScanF1 + 3)},    {"kf5",   Ext(ScanF1 + 4)},
    {"kf6",   Ext(ScanF1 + 5)},   {"kf7",   Ext(ScanF1 + 6)},    {"kf8",   Ext(ScanF1 + 7)},
    {"kf9",   Ext(ScanF1 + 8)},   {"kf10",  Ext(ScanF1 + 9)},    {"kf11",  Ext(ScanF11)},
    {"kf12",  Ext(ScanF12)},      {"kent",  13},                 {"kbs",   8},
};
// clang-format on

// The families of terminal types people run: names that begin so.
const char* const Families[] = {
    "xterm",  "vt100",  "vt220",       "linux",  "screen", "tmux", "rxvt", "putty",  "konsole", "vte",   "gnome",
    "cygwin", "mintty", "ms-terminal", "cons25", "sun",    "ansi", "st",   "mlterm", "iTerm",   "iterm", "nsterm",
};

bool InFamilies(const std::string& name) {
    for (const char* family : Families) {
        std::string prefix = family;
        if (name == prefix || name.rfind(prefix + "-", 0) == 0 || name.rfind(prefix + "+", 0) == 0) return true;
        // Families whose members run on from the name: xterm1, rxvt-unicode, vt100-am.
        if (prefix.size() > 2 && name.rfind(prefix, 0) == 0 && prefix != "st" && prefix != "sun") return true;
    }
    return false;
}

std::set<std::string> InstalledTerminalNames() {
    std::set<std::string> names;
    for (const char* root : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
        std::error_code error;
        for (const auto& letter : std::filesystem::directory_iterator(root, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(letter.path(), error)) {
                std::string name = entry.path().filename().string();
                if (InFamilies(name)) names.insert(name);
            }
        }
    }
    return names;
}

std::string Capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

bool StartsWithControl(const std::string& bytes) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    return lead == 0x1B || lead == 0x9B || lead == 0x8F;
}

std::vector<uint16_t> DecodeAlone(const std::string& bytes, const TerminalInputForm& form) {
    ResetScriptedTerminal();
    UseTerminalInputForm(form);
    FeedTerminalBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    ExpireTerminalInput(1000);
    std::vector<uint16_t> keys;
    for (KeyEvent event; PollKeyEvent(event), event.kind != EventNone;) keys.push_back(event.keyCode);
    return keys;
}

// The keys an entry gives this string: more than one where the entry gives
// two keys the same string, and either is right then.
std::set<uint16_t> KeysOfString(const std::string& bytes) {
    std::set<uint16_t> keys;
    for (const ExpectedKey& expected : ExpectedKeys) {
        if (Capability(expected.capability) == bytes) keys.insert(expected.key);
    }
    return keys;
}

TEST(TerminfoKeysTest, EveryKeyOfTheCommonFamiliesDecodesRight) {
    int devNull = open("/dev/null", O_RDWR);
    std::set<std::string> names = InstalledTerminalNames();
    if (names.size() < 100) GTEST_SKIP() << "the terminal descriptions (ncurses-term) are not installed";
    int pairs = 0;
    std::vector<std::string> failures;
    for (const std::string& name : names) {
        int error = 0;
        if (setupterm(name.c_str(), devNull, &error) != 0) continue;
        TerminalInputForm form;
        form.keys = ReadTerminalKeyStrings();
        for (const ExpectedKey& expected : ExpectedKeys) {
            std::string bytes = Capability(expected.capability);
            if (bytes.empty() || !StartsWithControl(bytes)) continue;
            ++pairs;
            // 8-bit controls come from a terminal that is not in UTF-8 mode.
            form.utf8 = static_cast<unsigned char>(bytes[0]) < 0x80;
            std::vector<uint16_t> keys = DecodeAlone(bytes, form);
            std::set<uint16_t> right = KeysOfString(bytes);
            if (keys.size() != 1 || !right.count(keys[0])) failures.push_back(name + " " + expected.capability);
        }
        del_curterm(cur_term);
    }
    close(devNull);
    EXPECT_GT(pairs, 5000);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << pairs << " pairs decode wrong, e.g. "
                                  << testing::PrintToString(std::vector<std::string>(
                                         failures.begin(), failures.begin() + std::min<size_t>(failures.size(), 30)));
}

// Without the terminal's own strings the decoder's tables still serve the
// forms of the common terminals; where the two disagree, the terminal wins:
// ESC [ P is Delete in the tables, F1 where the description says so.
TEST(TerminfoKeysTest, TheTerminalsOwnStringsWinOverTheTables) {
    TerminalInputForm form;
    EXPECT_EQ(DecodeAlone("\x1b[P", form), std::vector<uint16_t>{Ext(ScanDelete)});
    form.keys = {KeyString{"\x1b[P", Ext(ScanF1)}, KeyString{"\x1b[M", Ext(ScanF1 + 1)}};
    EXPECT_EQ(DecodeAlone("\x1b[P", form), std::vector<uint16_t>{Ext(ScanF1)});
    EXPECT_EQ(DecodeAlone("\x1b[M", form), std::vector<uint16_t>{Ext(ScanF1 + 1)}) << "not the start of a mouse report";
    EXPECT_EQ(DecodeAlone("\x1b[A", form), std::vector<uint16_t>{Ext(ScanUp)});
}

TEST(TerminfoKeysTest, EscDelayComesFromTheEnvironment) {
    struct Case {
        const char* value;  // nullptr: not set
        int ms;
    } cases[] = {
        {nullptr, EscapeDelayMs},
        {"", EscapeDelayMs},
        {"100", 100},
        {"0", 0},
        {"10000", 10000},
        // Longer waits are capped, not thrown away.
        {"10001", 10000},
        {"99999999999999999999", 10000},
        {"-5", EscapeDelayMs},
        {"50ms", EscapeDelayMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("ESCDELAY", c.value, 1);
        else
            unsetenv("ESCDELAY");
        EXPECT_EQ(EscapeDelayFromEnvironment(), c.ms);
    }
    unsetenv("ESCDELAY");
}

TEST(TerminfoKeysTest, ALongerEscDelayHoldsALoneEscLonger) {
    TerminalInputForm form;
    form.escapeDelayMs = 200;
    ResetScriptedTerminal();
    UseTerminalInputForm(form);
    FeedTerminalBytes(reinterpret_cast<const uint8_t*>("\x1b"), 1, 0);
    FeedTerminalBytes(reinterpret_cast<const uint8_t*>("[B"), 2, 150);
    KeyEvent event;
    PollKeyEvent(event);
    EXPECT_EQ(event.keyCode, Ext(ScanDown)) << "the sequence came within the longer wait";
    EXPECT_EQ(PendingInputDeadlineMs(), -1);
}

}  // namespace
