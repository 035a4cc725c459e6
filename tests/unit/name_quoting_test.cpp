// Quoting names for lines on standard error: printable UTF-8 stands as it
// is, every other name comes out in the $'...' form with no control byte
// left in it, and bash reads that form back to the very bytes of the name.
#include "platform/model/name_quoting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// What bash makes of `word` as one argument of printf %s.
std::string ReadBackByBash(const std::string& word) {
    char path[] = "/tmp/ornivad-quote-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "(no temporary file)";
    close(fd);
    std::ofstream(path) << "printf %s " << word << "\n";
    std::string bytes;
    if (FILE* pipe = popen(("bash " + std::string(path)).c_str(), "r")) {
        char buffer[256];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, got);
        pclose(pipe);
    }
    unlink(path);
    return bytes;
}

// No byte of `shown` is below 0x20 or 0x7F, and no C1 control is in it as
// UTF-8 (the bytes that are no UTF-8 the expected forms show).
bool FreeOfControls(const std::string& shown) {
    for (size_t i = 0; i < shown.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(shown[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (byte == 0xC2 && i + 1 < shown.size() && (static_cast<unsigned char>(shown[i + 1]) & 0xE0) == 0x80)
            return false;
    }
    return true;
}

TEST(NameQuoting, HostileNamesAreEscapedAndReadBackExactly) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"a window title (OSC ... BEL)", "esc\033]0;pwned\007dir", "$'esc\\033]0;pwned\\007dir'"},
        {"a CSI sequence", "a\x1b[2Jb", "$'a\\033[2Jb'"},
        {"a C1 CSI in UTF-8", "a\302\2332Jb", "$'a\\302\\2332Jb'"},
        {"a lone 0x9B", "a\2332Jb", "$'a\\2332Jb'"},
        {"a newline", "two\nlines", "$'two\\nlines'"},
        {"DEL", "a\177b", "$'a\\177b'"},
        {"a tab", "a\tb", "$'a\\tb'"},
        {"a carriage return", "a\rb", "$'a\\rb'"},
        {"an overlong slash", "a\300\257b", "$'a\\300\\257b'"},
        {"a surrogate", "a\355\240\200b", "$'a\\355\\240\\200b'"},
        {"past U+10FFFF", "a\xf4\x90\x80\x80", "$'a\\364\\220\\200\\200'"},
        {"a cut sequence at the end", "K\xc3", "$'K\\303'"},
        {"quote and backslash beside a control", "it's\\\x01", "$'it\\'s\\\\\\001'"},
        {"UTF-8 text beside a control", "Kröte\x1b", "$'Kröte\\033'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = QuoteName(c.bytes);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(QuoteName(c.bytes, NameQuotes::Always), c.expected);
        EXPECT_TRUE(FreeOfControls(shown)) << shown;
        EXPECT_EQ(ReadBackByBash(shown), c.bytes);
    }
}

TEST(NameQuoting, PrintableNamesStandAsTheyAre) {
    struct Case {
        std::string name;
        std::string whenNeeded;
        std::string always;
    };
    const Case cases[] = {
        {"/home/ada/zvk/Hosts.zvk", "/home/ada/zvk/Hosts.zvk", "'/home/ada/zvk/Hosts.zvk'"},
        {"a b", "a b", "'a b'"},
        {"Kröte Ω ☃ 🎲", "Kröte Ω ☃ 🎲", "'Kröte Ω ☃ 🎲'"},
        {"a\\b", "a\\b", "'a\\b'"},
        {"it's", "it's", "$'it\\'s'"},
        {"U+00A0 after C1:\xc2\xa0", "U+00A0 after C1:\xc2\xa0", "'U+00A0 after C1:\xc2\xa0'"},
        {"", "''", "''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteName(c.name), c.whenNeeded);
        EXPECT_EQ(QuoteName(c.name, NameQuotes::Always), c.always);
        EXPECT_EQ(ReadBackByBash(QuoteName(c.name, NameQuotes::Always)), c.name);
    }
}

}  // namespace
