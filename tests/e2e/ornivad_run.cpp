// Starting the built binary for a test and the gtest checks of how its run
// ended. The screen readings these use are ornivad_screen.cpp; the pty
// harness is pty_session.cpp.
#include "e2e/ornivad_run.h"

#include <gtest/gtest.h>

bool StartOrnivad(PtySession& session, const std::string& folder, int columns, int rows) {
    SessionOptions options;
    options.argv = {ORNIVAD_BINARY};
    options.workingDirectory = folder;
    options.columns = columns;
    options.rows = rows;
    return StartSession(session, options);
}

void StartAtMainMenu(PtySession& session, const std::string& folder, int columns, int rows) {
    ASSERT_TRUE(StartOrnivad(session, folder, columns, rows));
    ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
}

void ExpectEndedWith(PtySession& session, int status) {
    const ExitResult result = WaitForExit(session);
    ASSERT_TRUE(result.ended) << "still running\n" << DescribeScreen(session);
    ASSERT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.status, status);
}

void ExpectTerminalRestored(const PtySession& session) {
    EXPECT_TRUE(session.modes.cursorVisible) << "cursor left hidden";
    EXPECT_FALSE(session.modes.altScreen) << "alternate screen not left";
    EXPECT_EQ(session.modes.mouse, MouseMode::None) << "mouse reporting left on";
    // Each mouse mode is a separate switch on a real terminal: every one the
    // program set must have been reset.
    for (int mode : {1000, 1002, 1003, 1006}) {
        EXPECT_NE(LastPrivateModeSetting(session.rawOutput, mode), 1) << "mode " << mode << " left on";
    }
    EXPECT_NE(LastPrivateModeSetting(session.rawOutput, 1049), 1);
    EXPECT_NE(LastPrivateModeSetting(session.rawOutput, 1), 1) << "keypad transmit mode left on";
    EXPECT_NE(LastPrivateModeSetting(session.rawOutput, 25), 0);
}
