// Every key of every installed terminal description, decoded: the
// description's key strings taken as the terminal layer takes them at
// start-up, then each string fed to the decoder alone. Each pair of terminal
// and key that decodes wrong is named. The keys of a table of terminal
// types, and ESCDELAY.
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
    {"kcbt",  Ext(ScanShiftTab)}, {"kb2",   Ext(ScanKeypad5)},
};
// clang-format on

// Every installed description, by every name it has.
std::set<std::string> InstalledTerminalNames() {
    std::set<std::string> names;
    for (const char* root : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
        std::error_code error;
        for (const auto& letter : std::filesystem::directory_iterator(root, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(letter.path(), error)) {
                names.insert(entry.path().filename().string());
            }
        }
    }
    return names;
}

// The string of a capability as the terminal sends it: a delay written
// into it ($<15>) is no byte of it.
std::string Capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    std::string bytes = value;
    for (size_t start; (start = bytes.find("$<")) != std::string::npos && bytes.find('>', start) != std::string::npos;)
        bytes.erase(start, bytes.find('>', start) - start + 1);
    return bytes;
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

enum StringForm : uint8_t {
    FormSequence,    // led by ESC or an 8-bit CSI or SS3
    FormSingleByte,  // one control byte or DEL
    FormOther,       // led by another byte
};

StringForm FormOf(const std::string& bytes) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead == 0x1B || lead == 0x9B || lead == 0x8F) return FormSequence;
    if (bytes.size() == 1 && (lead < 0x20 || lead == 0x7F)) return FormSingleByte;
    return FormOther;
}

// The keys that are right for the string of a key, by these rules:
// 1. A sequence is the key the entry gives it (either, where it gives two).
// 2. Keypad 5 given as a digit of the application keypad (ESC O p to y) is
//    that digit: terminals send those with Num Lock on, when a PC's keypad
//    types its digits, and on the vt100 the key named so is the 2.
// 3. A single control byte is the key it is when typed: CR and LF Enter, BS
//    Backspace, HT Tab, others their character; DEL is Backspace, and Delete
//    only where it is the entry's Delete and its Backspace is another string.
std::set<uint16_t> RightKeys(uint16_t key, const std::string& bytes) {
    std::string tail = bytes.substr(bytes[0] == '\x1b' ? 2 : 1);
    bool keypadDigit = (bytes.rfind("\x1bO", 0) == 0 || static_cast<unsigned char>(bytes[0]) == 0x8F) &&
                       tail.size() == 1 && tail[0] >= 'p' && tail[0] <= 'y';
    if (key == Ext(ScanKeypad5) && keypadDigit) return {static_cast<uint16_t>('0' + tail[0] - 'p')};
    if (FormOf(bytes) == FormSequence) return KeysOfString(bytes);
    switch (bytes[0]) {
        case '\r':
        case '\n': return {13};
        case '\b': return {8};
        case '\t': return {9};
        case '\x7f':
            return {Capability("kdch1") == bytes && Capability("kbs") != bytes ? Ext(ScanDelete) : uint16_t{8}};
        default: return {static_cast<uint8_t>(bytes[0])};
    }
}

// Walks every installed description: each of its key strings in the forms
// above decoded alone (an 8-bit control in 8-bit mode, and again as UTF-8 in
// a UTF-8 locale). Strings led by another byte (the function keys of some
// old terminals, ^A @ CR; NUL-led strings of PC consoles, written \200)
// stay text as typed and are only counted.
TEST(TerminfoKeysTest, EveryKeyOfEveryDescriptionDecodesRight) {
    int devNull = open("/dev/null", O_RDWR);
    std::set<std::string> names = InstalledTerminalNames();
    if (names.size() < 1000) GTEST_SKIP() << "the terminal descriptions (ncurses-term) are not installed";
    int entries = 0, pairs = 0, sequences = 0, singleBytes = 0, others = 0;
    std::vector<std::string> failures;
    for (const std::string& name : names) {
        int error = 0;
        if (setupterm(name.c_str(), devNull, &error) != 0) {
            // A description that loads but is refused (a hard-copy or
            // generic type) is still made; give it back too.
            if (cur_term != nullptr) del_curterm(cur_term);
            continue;
        }
        ++entries;
        TerminalInputForm form;
        form.keys = ReadTerminalKeyStrings();
        for (const ExpectedKey& expected : ExpectedKeys) {
            std::string bytes = Capability(expected.capability);
            if (bytes.empty()) continue;
            StringForm stringForm = FormOf(bytes);
            if (stringForm == FormOther) {
                ++others;
                continue;
            }
            ++(stringForm == FormSequence ? sequences : singleBytes);
            std::set<uint16_t> right = RightKeys(expected.key, bytes);
            bool eightBit = static_cast<unsigned char>(bytes[0]) >= 0x80;
            std::vector<std::pair<std::string, bool>> sent = {{bytes, !eightBit}};
            if (eightBit) sent.push_back({"\xc2" + bytes, true});
            for (const auto& [input, utf8] : sent) {
                ++pairs;
                form.utf8 = utf8;
                std::vector<uint16_t> keys = DecodeAlone(input, form);
                if (keys.size() != 1 || !right.count(keys[0]))
                    failures.push_back(name + " " + expected.capability + (utf8 ? "" : " (8-bit)"));
            }
        }
        del_curterm(cur_term);
    }
    close(devNull);
    RecordProperty("entries", entries);
    RecordProperty("pairs", pairs);
    EXPECT_GT(entries, 1700);
    EXPECT_GT(sequences, 29000);
    EXPECT_GT(singleBytes, 4900);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << pairs << " pairs decode wrong (" << others
                                  << " strings led by another byte not walked), e.g. "
                                  << testing::PrintToString(std::vector<std::string>(
                                         failures.begin(), failures.begin() + std::min<size_t>(failures.size(), 30)));
}

// The keys named in the descriptions of a few terminal types, each as the
// terminal layer reads them and the decoder decodes them.
TEST(TerminfoKeysTest, KeysOfTerminalTypesFromTheirDescriptions) {
    struct Case {
        const char* terminal;
        const char* capability;
        std::string bytes;  // what the description says the key sends
        uint16_t key;
    } cases[] = {
        {"xterm", "kcbt", "\x1b[Z", Ext(ScanShiftTab)},
        {"xterm", "kb2", "\x1bOu", '5'},
        {"mlterm", "kb2", "\x1bOr", '2'},
        {"iTerm.app", "kb2", "\x1bOr", '2'},
        {"linux", "kb2", "\x1b[G", Ext(ScanKeypad5)},
        {"linux", "kcbt", "\x1b\t", Ext(ScanShiftTab)},
        {"sun", "kb2", "\x1b[218z", Ext(ScanKeypad5)},
        {"sun", "kdch1", "\x7f", Ext(ScanDelete)},
        {"hp", "kcbt", "\x1bi", Ext(ScanShiftTab)},
        {"altos4", "kcbt", "\x1bI", Ext(ScanShiftTab)},
        {"ncr160wy60pp", "kcbt", "\x1bI", Ext(ScanShiftTab)},
        {"att4418", "kent", "\x1b[", 13},
        {"att4418", "kf1", "\x1b[h", Ext(ScanF1)},
        {"hp2392", "knp", "\x1bu", Ext(ScanPageDown)},
        {"hp2392", "kf6", "\x1bu\r", Ext(ScanF1 + 5)},
        {"xterm-xi", "kdch1", "\x7f", 8},
        {"putty-sco", "kdch1", "\x7f", 8},
        {"kvt", "kdch1", "\x7f", 8},
    };
    int devNull = open("/dev/null", O_RDWR);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.terminal) + " " + c.capability);
        int error = 0;
        if (setupterm(c.terminal, devNull, &error) != 0) {
            ADD_FAILURE() << "no description (ncurses-term not installed?)";
            continue;
        }
        TerminalInputForm form;
        form.keys = ReadTerminalKeyStrings();
        EXPECT_EQ(Capability(c.capability), c.bytes);
        EXPECT_EQ(DecodeAlone(c.bytes, form), std::vector<uint16_t>{c.key});
        del_curterm(cur_term);
    }
    close(devNull);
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
