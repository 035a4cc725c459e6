// What terminfo says of a few installed terminal types, read into
// TerminalCaps, and filling in parameters with the padding dropped.
#include "platform/host/terminal_caps.h"

#include <gtest/gtest.h>

TEST(TerminalCaps, ReadFromInstalledEntries) {
    struct Case {
        const char* type;
        int colours;
        bool bce;
        bool altScreen;
        bool hideCursor;
        bool keypad;
        bool acs;
    };
    // clang-format off
    const Case cases[] = {
        // type              colours bce    smcup  civis  smkx   acsc
        {"xterm-256color",   256,    true,  true,  true,  true,  true},
        {"vt100",            0,      false, false, false, true,  true},
        {"linux",            8,      true,  false, true,  false, true},
        {"screen",           8,      false, true,  true,  true,  true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TerminalCaps caps;
        ASSERT_TRUE(ReadTerminalCaps(c.type, 1, caps));
        EXPECT_EQ(caps.colours, c.colours);
        EXPECT_EQ(caps.backColourErase, c.bce);
        EXPECT_EQ(!caps.enterAltScreen.empty() && !caps.exitAltScreen.empty(), c.altScreen);
        EXPECT_EQ(!caps.hideCursor.empty(), c.hideCursor);
        EXPECT_EQ(!caps.keypadOn.empty() && !caps.keypadOff.empty(), c.keypad);
        EXPECT_EQ(!caps.acsPairs.empty(), c.acs);
        EXPECT_TRUE(caps.autoMargins);
        EXPECT_TRUE(caps.lateWrap);
        // Row 3, column 4 (0-based 2, 3); vt100's "$<5>" padding is gone.
        EXPECT_EQ(FormatCap(caps.cursorAddress, 2, 3), "\x1b[3;4H");
        EXPECT_FALSE(caps.resetPen.empty());
        EXPECT_FALSE(caps.clearScreen.empty());
    }
}

TEST(TerminalCaps, ColourStringsFilledIn) {
    TerminalCaps caps;
    ASSERT_TRUE(ReadTerminalCaps("xterm-256color", 1, caps));
    EXPECT_EQ(FormatCap(caps.setForeground, 1), "\x1b[31m");
    EXPECT_EQ(FormatCap(caps.setForeground, 9), "\x1b[91m");
    EXPECT_EQ(FormatCap(caps.setBackground, 0), "\x1b[40m");
    EXPECT_EQ(FormatCap(caps.cursorRight, 12), "\x1b[12C");
    EXPECT_EQ(FormatCap(std::string(), 3), "");  // a missing capability sends nothing
}

TEST(TerminalCaps, UnknownTypeLeavesCapsAlone) {
    TerminalCaps caps;
    caps.colours = 42;
    EXPECT_FALSE(ReadTerminalCaps("no-such-terminal-type", 1, caps));
    EXPECT_FALSE(ReadTerminalCaps(nullptr, 1, caps));
    EXPECT_EQ(caps.colours, 42);
}
