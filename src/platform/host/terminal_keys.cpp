// The terminal's own key strings, read from its terminfo entry, and the
// ESCDELAY convention. Only the keys the program or a sheet's wait can use
// are read: the cursor keys, Home/End, PgUp/PgDn, Insert/Delete, F1-F12,
// the keypad's Enter, 5 and Backspace, and Shift-Tab.
#include "platform/host/terminal_keys.h"

#include <term.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/model/keyboard.h"

namespace {

struct KeyCapability {
    const char* name;
    uint16_t key;
};

// In this order: where an entry gives two keys the same string, the first
// one here wins.
// clang-format off
const KeyCapability KeyCapabilities[] = {
    {"kcuu1", ExtendedKey(ScanUp)},
    {"kcud1", ExtendedKey(ScanDown)},
    {"kcub1", ExtendedKey(ScanLeft)},
    {"kcuf1", ExtendedKey(ScanRight)},
    {"khome", ExtendedKey(ScanHome)},
    {"kend",  ExtendedKey(ScanEnd)},
    {"kpp",   ExtendedKey(ScanPageUp)},
    {"knp",   ExtendedKey(ScanPageDown)},
    {"kich1", ExtendedKey(ScanInsert)},
    {"kdch1", ExtendedKey(ScanDelete)},
    {"kf1",   ExtendedKey(ScanF1)},
    {"kf2",   ExtendedKey(ScanF1 + 1)},
    {"kf3",   ExtendedKey(ScanF1 + 2)},
    {"kf4",   ExtendedKey(ScanF1 + 3)},
    {"kf5",   ExtendedKey(ScanF1 + 4)},
    {"kf6",   ExtendedKey(ScanF1 + 5)},
    {"kf7",   ExtendedKey(ScanF1 + 6)},
    {"kf8",   ExtendedKey(ScanF1 + 7)},
    {"kf9",   ExtendedKey(ScanF1 + 8)},
    {"kf10",  ExtendedKey(ScanF1 + 9)},
    {"kf11",  ExtendedKey(ScanF11)},
    {"kf12",  ExtendedKey(ScanF12)},
    {"kent",  CharacterKey(13)},
    {"kbs",   CharacterKey(8)},
    {"kcbt",  ExtendedKey(ScanShiftTab)},
    {"kb2",   ExtendedKey(ScanKeypad5)},
};
// clang-format on

constexpr int MaxEscapeDelayMs = 10000;

// The string of capability `name`, or empty when the entry has none. A
// delay written into a key string ($<15>) is no byte the terminal sends.
std::string CapabilityString(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    std::string bytes = value;
    for (size_t start = bytes.find("$<"); start != std::string::npos; start = bytes.find("$<", start)) {
        size_t end = bytes.find('>', start);
        if (end == std::string::npos) break;
        bytes.erase(start, end - start + 1);
    }
    return bytes;
}

bool StartsWithControl(const std::string& bytes) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    return lead == 0x1B || lead == 0x9B || lead == 0x8F;
}

// ESC O p to ESC O y (or SS3 and the letter): the digits of the keypad in
// application mode, which a terminal sends with Num Lock on, when the PC's
// keypad types its digits. Where a description names one of them its
// keypad's centre (kb2), it stays that digit: xterm's ESC O u is the 5 typed
// with Num Lock on, and on the vt100, and on the terminals whose entries
// copy its keypad (ESC O r), the key named so is the one labelled 2.
bool IsKeypadDigitString(const std::string& bytes) {
    bool ss3 = (bytes.size() == 3 && bytes[0] == '\x1b' && bytes[1] == 'O') ||
               (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) == 0x8F);
    return ss3 && bytes.back() >= 'p' && bytes.back() <= 'y';
}

bool AlreadyTaken(const std::vector<KeyString>& keys, const std::string& bytes) {
    for (const KeyString& key : keys) {
        if (key.bytes == bytes) return true;
    }
    return false;
}

}  // namespace

std::vector<KeyString> ReadTerminalKeyStrings() {
    std::vector<KeyString> keys;
    if (cur_term == nullptr) return keys;
    std::string backspace = CapabilityString("kbs");
    for (const KeyCapability& capability : KeyCapabilities) {
        std::string bytes = CapabilityString(capability.name);
        if (bytes.empty() || AlreadyTaken(keys, bytes)) continue;
        bool deleteAsDel = bytes == "\x7f" && capability.key == ExtendedKey(ScanDelete) && backspace != "\x7f";
        if (!StartsWithControl(bytes) && !deleteAsDel) continue;
        if (capability.key == ExtendedKey(ScanKeypad5) && IsKeypadDigitString(bytes)) continue;
        keys.push_back(KeyString{bytes, capability.key});
    }
    return keys;
}

int EscapeDelayFromEnvironment() {
    const char* value = std::getenv("ESCDELAY");
    if (value == nullptr || *value == '\0') return EscapeDelayMs;
    char* end = nullptr;
    long ms = std::strtol(value, &end, 10);
    if (*end != '\0' || ms < 0) return EscapeDelayMs;
    return static_cast<int>(ms < MaxEscapeDelayMs ? ms : MaxEscapeDelayMs);  // a longer wait is capped
}
