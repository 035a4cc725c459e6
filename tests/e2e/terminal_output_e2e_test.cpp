// How the program writes to its terminal, seen from outside: a terminal that
// stops reading never keeps a signal from ending the program, and in an
// ASCII locale every glyph is one byte and one cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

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
