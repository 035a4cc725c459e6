// Which modes each terminal type gets, from the installed terminfo entries:
// the bytes sent when the terminal is taken and when it is given back. A
// terminal that has no use for a sequence (a vt52 and xterm's mouse modes)
// is never sent it.
#include "platform/host/terminal_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char MouseOff[] = "\x1b[?1003l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

}  // namespace

TEST(TerminalModes, EachTerminalTypeGetsTheModesItsDescriptionHas) {
    struct Case {
        const char* type;
        bool mouseWanted;  // false: --no-mouse
        bool askSynchronized;
        std::string on;
        std::string off;  // with the terminal 25 rows high
    };
    const std::string xtermOn = "\x1b[?1049h\x1b[22;0;0t\x1b[?25l";
    const std::string xtermOff = "\x1b[?1l\x1b>\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[?1049l\x1b[23;0;0t";
    // clang-format off
    const Case cases[] = {
        {"xterm-256color", true,  true,  xtermOn + MouseOn + "\x1b[?1h\x1b=", MouseOff + xtermOff},
        {"xterm-256color", false, true,  xtermOn + "\x1b[?1h\x1b=",           xtermOff},
        {"screen",         true,  true,  "\x1b[?1049h\x1b[?25l" + std::string(MouseOn) + "\x1b[?1h\x1b=",
                                         MouseOff + std::string("\x1b[?1l\x1b>\x1b[m\x0f\x1b[34h\x1b[?25h\x1b[?1049l")},
        // kmous without an alternate screen: the mouse, but no question that
        // the console could print.
        {"linux",          true,  false, "\x1b[?25l\x1b[?1c" + std::string(MouseOn),
                                         MouseOff + std::string("\x1b[m\x0f\x1b[?25h\x1b[?0c\x1b[25;1H")},
        {"vt220",          true,  false, "\x1b[?25l",             "\x1b[m\x1b(B\x1b[?25h\x1b[25;1H"},
        {"vt100",          true,  false, "\x1b[?1h\x1b=",         "\x1b[?1l\x1b>\x1b[m\x0f\x1b[25;1H"},
        {"vt52",           true,  false, "\x1b=",                 "\x1b>\x1bY8 "},
        {"sun",            true,  false, "",                      "\x1b[m\x1b[25;1H"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.mouseWanted ? "" : " --no-mouse"));
        TerminalCaps caps;
        ASSERT_TRUE(ReadTerminalCaps(c.type, 1, caps));
        TerminalModes modes = ChooseTerminalModes(caps, c.mouseWanted);
        EXPECT_EQ(modes.askSynchronized, c.askSynchronized);
        EXPECT_EQ(TerminalModesOnBytes(caps, modes), c.on);
        EXPECT_EQ(TerminalModesOffBytes(caps, modes, 25), c.off);
    }
}

// Where the highlight has no look of its own (no colour, bold, standout,
// reverse or underline), the cursor is its mark and is never hidden, even
// where the description could hide it.
TEST(TerminalModes, TheCursorStaysShownWhereItIsTheHighlightsOnlyMark) {
    TerminalCaps caps;
    ASSERT_TRUE(ReadTerminalCaps("viewdata", 1, caps));
    ASSERT_FALSE(caps.hideCursor.empty());
    ASSERT_EQ(caps.highlight, HighlightLook::Cursor);
    TerminalModes modes = ChooseTerminalModes(caps, true);
    EXPECT_FALSE(modes.hiddenCursor);
    EXPECT_EQ(TerminalModesOnBytes(caps, modes).find(caps.hideCursor), std::string::npos);
}
