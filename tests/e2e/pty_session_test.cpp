// Proves the pty harness on small shell scripts whose output is known, so a
// failure in the Ornivad end-to-end tests points at the program, not at the
// harness. The harness itself is pty_session.cpp.
#include "harness/pty_session.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Starts /bin/sh running `script` in an 80x25 pty.
bool StartScript(PtySession& session, const std::string& script, int columns = 80, int rows = 25) {
    // standardOutputOnTerminal keeps its default, which captures standard output apart from the
    // screen. Scripts therefore print to /dev/tty what a test should find on the screen.
    SessionOptions options;
    options.argv = {"/bin/sh", "-c", script};
    options.columns = columns;
    options.rows = rows;
    return StartSession(session, options);
}

// Draws on /dev/tty as a full-screen program does, waits for a line, then
// restores the terminal, writes to standard output and exits with 7.
const char* const kDrawingScript =
    "printf '\\033[?1049h\\033[?25l\\033[?1003h\\033[?1006h\\033[H\\033[2J' >/dev/tty;"
    "printf '\\033[40m\\033[31mRed\\033[37m grey \\342\\226\\210 \\303\\244' >/dev/tty;"
    "printf '\\033[3;5H\\033[32mthird' >/dev/tty;"
    "read line;"
    "printf '\\033[?1003l\\033[?1006l\\033[?25h\\033[?1049l' >/dev/tty;"
    "printf 'only this'; echo oops >&2; exit 7";

TEST(PtySession, ReadsGlyphsColoursAndModesThenExitStatusAndStandardOutput) {
    PtySession session;
    ASSERT_TRUE(StartScript(session, kDrawingScript));
    // "third" is the last thing drawn, so row 1 is complete once it shows. The script then blocks
    // in `read`, and the screen holds still for the checks below.
    ASSERT_TRUE(WaitForRowText(session, 3, "third")) << ScreenText(session);

    EXPECT_EQ(RowText(session, 1), "Red grey \u2588 \u00e4");
    // The script moved to row 3, column 5, which leaves four blank cells in front.
    EXPECT_EQ(RowText(session, 3), "    third");
    // "Red grey " fills columns 1 to 9; the block's three UTF-8 bytes take the single cell 10.
    EXPECT_EQ(CellGlyph(session, 10, 1), 0x2588u);
    EXPECT_EQ(CellForeground(session, 1, 1), kAnsiRed);
    EXPECT_EQ(CellBackground(session, 1, 1), kAnsiBlack);
    EXPECT_EQ(CellForeground(session, 5, 1), kAnsiLightGrey);
    EXPECT_EQ(CellForeground(session, 5, 3), 2);
    // Arguments are column, then row: nothing was drawn on row 10, and the screen was cleared
    // before any colour was set.
    EXPECT_EQ(CellForeground(session, 1, 10), kDefaultColour);
    EXPECT_EQ(CursorRow(session), 3);
    // "third" covers columns 5 to 9, so the cursor rests on 10.
    EXPECT_EQ(CursorColumn(session), 10);
    EXPECT_FALSE(session.modes.cursorVisible);
    EXPECT_TRUE(session.modes.altScreen);
    // 1003 asks for every mouse movement; 1006 changes only how reports are encoded, so it does
    // not alter this value.
    EXPECT_EQ(session.modes.mouse, MouseMode::Move);

    // The terminal's line discipline turns the carriage return into a newline, which completes the
    // script's `read`.
    SendBytes(session, "\r");
    const ExitResult result = WaitForExit(session);
    ASSERT_TRUE(result.ended);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 7);
    EXPECT_TRUE(session.modes.cursorVisible);
    EXPECT_FALSE(session.modes.altScreen);
    EXPECT_EQ(session.modes.mouse, MouseMode::None);
    EXPECT_EQ(LastPrivateModeSetting(session.rawOutput, 1003), 0);
    EXPECT_EQ(LastPrivateModeSetting(session.rawOutput, 1006), 0);
    // -1 tells a mode the script never mentioned from one it reset, which reads 0.
    EXPECT_EQ(LastPrivateModeSetting(session.rawOutput, 1000), -1);
    EXPECT_EQ(ReadStandardOutput(session), "only this");
    EXPECT_EQ(ReadStandardError(session), "oops\n");
}

// As the peer menus in the bench are run: found on PATH, drawing on
// standard output.
TEST(PtySession, StandardOutputLeftOnTheTerminalIsShownThere) {
    PtySession session;
    SessionOptions options;
    options.argv = {"sh", "-c", "printf 'on screen'; echo oops >&2; read line"};
    options.standardOutputOnTerminal = true;
    ASSERT_TRUE(StartSession(session, options));
    EXPECT_TRUE(WaitForText(session, "on screen")) << ScreenText(session);
    // What goes to the terminal is not captured as well, while standard error below still is.
    EXPECT_EQ(ReadStandardOutput(session), "");
    SendBytes(session, "\r");
    EXPECT_TRUE(WaitForExit(session).ended);
    EXPECT_EQ(ReadStandardError(session), "oops\n");
}

TEST(PtySession, ControlCThroughThePtyInterruptsTheChild) {
    PtySession session;
    // `exec` puts sleep in the shell's place, so the signal ends the very process the harness
    // waits for and no shell can turn it into an exit status.
    ASSERT_TRUE(StartScript(session, "printf ready >/dev/tty; exec sleep 30"));
    ASSERT_TRUE(WaitForText(session, "ready"));
    // Byte 3 is the terminal's interrupt character: the line discipline turns it into SIGINT for
    // the foreground process group instead of passing it on as input.
    SendBytes(session, "\x03");
    const ExitResult result = WaitForExit(session);
    ASSERT_TRUE(result.ended);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGINT);
}

TEST(PtySession, ResizeReachesTheChildsTerminal) {
    PtySession session;
    // The first `read` holds stty back until the resize is done; the second keeps the child alive
    // while its output is looked for.
    ASSERT_TRUE(StartScript(session,
                            "printf ready >/dev/tty; read line; stty size >/dev/tty; "
                            "read line",
                            60, 20));
    ASSERT_TRUE(WaitForText(session, "ready"));
    ResizeTerminal(session, 100, 30);
    SendBytes(session, "\r");
    // stty prints rows before columns, the reverse of ResizeTerminal's arguments: 100 columns by
    // 30 rows reads "30 100".
    EXPECT_TRUE(WaitForText(session, "30 100")) << ScreenText(session);
}

TEST(PtySession, ClosingTheMasterEndsAChildWaitingForInput) {
    PtySession session;
    ASSERT_TRUE(StartScript(session, "printf ready >/dev/tty; read line; exit 0"));
    ASSERT_TRUE(WaitForText(session, "ready"));
    CloseMaster(session);
    const ExitResult result = WaitForExit(session);
    // Only the end is checked, not how it came: the hangup may kill the shell by signal, or its
    // `read` may fail and let it reach `exit 0`.
    EXPECT_TRUE(result.ended);
}

// The sleep far outlasts both timeouts, so each wait can return only by giving up, with the child
// still running.
TEST(PtySession, WaitGivesUpWhenTheConditionNeverHolds) {
    PtySession session;
    ASSERT_TRUE(StartScript(session, "printf ready >/dev/tty; exec sleep 30"));
    EXPECT_FALSE(WaitForText(session, "never shown", 300));
    EXPECT_FALSE(WaitForExit(session, 100).ended);
}

TEST(PtySession, FindsTheLastSettingOfAPrivateMode) {
    // One sequence may switch several modes, and the last to name the mode wins: 1000 is set first
    // in its list, then reset as the second entry of another, giving 0.
    EXPECT_EQ(LastPrivateModeSetting("\x1b[?1000;1006h x \x1b[?1006;1000l", 1000), 0);
    EXPECT_EQ(LastPrivateModeSetting("\x1b[?1049h\x1b[?25l", 25), 0);
    // The reverse order: 25 is reset alone, then set behind 12 in a shared sequence, giving 1.
    EXPECT_EQ(LastPrivateModeSetting("\x1b[?25l\x1b[?12;25h", 25), 1);
    EXPECT_EQ(LastPrivateModeSetting("\x1b[?1049h", 1003), -1);
}

}  // namespace
