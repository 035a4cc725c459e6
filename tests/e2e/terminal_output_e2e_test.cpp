// How the program writes to its terminal, seen from outside: a terminal that
// stops reading never keeps a signal from ending the program, in an ASCII
// locale every glyph is one byte and one cell, and each terminal type gets
// only the modes and colours its description and the user allow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"

namespace {

// True once the process has ended (a zombie waiting to be reaped), polled
// for `timeoutMs` without reading anything of its output.
bool EndsWithoutBeingRead(pid_t pid, int timeoutMs) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (line.empty() || (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z'))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

// Every resize repaints the screen; nobody reads, so the pty's buffer fills
// and the program's writes find no room. SIGTERM must still end it, with the
// terminal's restore given up on rather than waited for.
TEST(TerminalOutputE2e, ATerminalThatStopsReadingNeverHoldsOffTheEnd) {
    TempFolder folder;
    PtySession session;
    StartAtMainMenu(session, folder.path);
    for (int i = 0; i < 1500; ++i) {
        ResizeTerminal(session, i % 2 ? 80 : 132, i % 2 ? 25 : 50);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    SendSignal(session, SIGTERM);
    EXPECT_TRUE(EndsWithoutBeingRead(session.child, 3000)) << "still running with its output unread";
    ExitResult result = WaitForExit(session);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.status, 128 + SIGTERM);
}

// Under LC_ALL=C the terminal gets no byte above 0x7F: the pointer mark (a
// full block, which xterm's alternate set lacks) becomes its ASCII stand-in
// and the menu stays in its columns (the pointer below it draws the
// highlight to its last line).
TEST(TerminalOutputE2e, AnAsciiLocaleGetsOneAsciiBytePerCell) {
    TempFolder folder;
    PtySession session;
    SessionOptions options;
    options.argv = {"env", "LC_ALL=C", "LANG=C", ORNIVAD_BINARY};
    options.workingDirectory = folder.path;
    ASSERT_TRUE(StartSession(session, options));
    ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
    SendMouseMove(session, 40, 12);
    ASSERT_TRUE(WaitUntil(session, [&] { return CellGlyph(session, 40, 12) == '#'; })) << DescribeScreen(session);
    EXPECT_EQ(RowText(session, 12), std::string(39, ' ') + "#");
    EXPECT_TRUE(MainMenuShown(session, 6)) << DescribeScreen(session);  // the pointer moved the highlight
    for (unsigned char byte : session.rawOutput) ASSERT_LT(byte, 0x80) << "a byte outside ASCII";
}

// From start to "Exeunt": mouse reporting only where the description names a
// mouse and --no-mouse is not given, colour only without NO_COLOR (the
// highlight bold instead), and a vt52 never sent a sequence of another
// terminal's: before, it was left showing "[?1003l[?1006l[?1002l[?1000l".
TEST(TerminalOutputE2e, EachTerminalTypeGetsOnlyTheModesItHas) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        bool mouse;
        bool colour;
        bool ansi;  // the emulator reads the terminal's strings
    };
    const Case cases[] = {
        {"xterm-256color", {ORNIVAD_BINARY}, true, true, true},
        {"--no-mouse", {ORNIVAD_BINARY, "--no-mouse"}, false, true, true},
        {"NO_COLOR", {"env", "NO_COLOR=1", ORNIVAD_BINARY}, true, false, true},
        {"vt52", {"env", "TERM=vt52", ORNIVAD_BINARY}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        PtySession session;
        SessionOptions options;
        options.argv = c.argv;
        options.workingDirectory = folder.path;
        ASSERT_TRUE(StartSession(session, options));
        ASSERT_TRUE(WaitUntil(session, [&] { return session.rawOutput.find("Exeunt") != std::string::npos; }));
        if (c.ansi) {
            ASSERT_TRUE(WaitForRowText(session, 3, "View Hosts")) << DescribeScreen(session);
            EXPECT_EQ(session.modes.mouse != MouseMode::None, c.mouse);
            EXPECT_EQ(CellForeground(session, 1, 3), c.colour ? kAnsiRed : kDefaultColour);
            EXPECT_EQ(CellBold(session, 1, 3), !c.colour);
            EXPECT_FALSE(CellBold(session, 1, 4));
        }
        SendBytes(session, "H");  // up from View Hosts to Exeunt
        SendBytes(session, "\r");
        ExpectEndedWith(session, 0);
        const std::string& raw = session.rawOutput;
        EXPECT_EQ(LastPrivateModeSetting(raw, 1000), c.mouse ? 0 : -1);
        EXPECT_EQ(raw.find("\x1b[31m") != std::string::npos, c.colour);
        if (!c.ansi) {
            EXPECT_EQ(raw.find("\x1b["), std::string::npos) << "a sequence the terminal cannot take";
        }
    }
}
