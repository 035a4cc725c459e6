// The test set-up itself, before any Windows program of ours: the fresh
// prefix that ctest made starts Wine's own command interpreter in the pty,
// its text comes back through libvterm as UTF-8 and its exit code as the
// Unix status. When this fails, every other test here fails for Wine's
// sake, not Ornivad's.
#include <gtest/gtest.h>

#include "harness/pty_session.h"
#include "wine/wine_run.h"

namespace {

TEST(WinePrefix, RunsAConsoleProgramInThePtyWithItsTextAndStatus) {
    TempFolder folder;
    PtySession session;
    SessionOptions options;
    options.argv = {"wine", "cmd.exe", "/c", "echo Grüße-Ωλ€& exit 3"};
    options.workingDirectory = folder.path;
    options.standardOutputOnTerminal = true;  // echo writes to standard output
    ASSERT_TRUE(StartSession(session, options));
    EXPECT_TRUE(WaitForText(session, "Grüße-Ωλ€", kWineStartMs)) << ScreenText(session);
    ExpectWineEndedWith(session, 3);
}

}  // namespace
