// The viewer started with a DIR argument from another folder, in a real
// terminal: the main menu comes and the sheets show that folder's records,
// whether DIR names the folder or the zvk folder itself in any case. The
// command line without a terminal is tests/cli.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"
#include "record_makers.h"
#include "zvk_writer/zvk_writer.h"

namespace {

ZvkContents TwoDeckers() {
    ZvkContents contents;
    contents.deckers = {MakeDecker(Cp437FromUtf8("Kröte"), 4), MakeDecker("Zahnrad", -1)};
    return contents;
}

TEST(CommandLineE2e, ADirArgumentShowsThatFoldersRecords) {
    TempFolder scratch;
    ASSERT_TRUE(WriteZvkFolder(scratch.path + "/game", TwoDeckers()));
    ASSERT_TRUE(WriteZvkFolder(scratch.path + "/dos", TwoDeckers()));
    std::filesystem::rename(scratch.path + "/dos/zvk", scratch.path + "/dos/ZVK");
    struct Case {
        std::string dir;
    } cases[] = {
        {scratch.path + "/game"},
        {scratch.path + "/game/zvk"},
        {scratch.path + "/dos/ZVK/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        PtySession session;
        SessionOptions options;
        options.argv = {ORNIVAD_BINARY, c.dir};
        options.workingDirectory = "/";
        ASSERT_TRUE(StartSession(session, options));
        ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
        for (int row = 4; row <= kDeckerRow; ++row) SendKey(session, Key::Down);
        ASSERT_TRUE(WaitForHighlight(session, kDeckerRow)) << DescribeScreen(session);
        SendKey(session, Key::Enter);
        ASSERT_TRUE(WaitForRowText(session, 4, "Zahnrad")) << DescribeScreen(session);
        SendKey(session, Key::Down);
        ASSERT_TRUE(WaitForHighlight(session, 4)) << DescribeScreen(session);
        SendKey(session, Key::Enter);
        ASSERT_TRUE(WaitForRowText(session, 1, "Name: Zahnrad")) << DescribeScreen(session);
        EXPECT_EQ(RowText(session, 2), "Computer Skill: -1");
        SendBytes(session, "q");
        ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
        SendBytes(session, "H");  // wraps to Exeunt
        ASSERT_TRUE(WaitForHighlight(session, 6)) << DescribeScreen(session);
        SendKey(session, Key::Enter);
        ExpectEndedWith(session, 0);
        ExpectTerminalRestored(session);
        EXPECT_EQ(ReadStandardOutput(session), "");
    }
}

// The screen's run-time stop names the path below DIR, not below the
// folder the program was started in.
TEST(CommandLineE2e, ARunTimeStopNamesThePathBelowDir) {
    TempFolder scratch;
    std::filesystem::create_directories(scratch.path + "/game/zvk");
    PtySession session;
    SessionOptions options;
    options.argv = {ORNIVAD_BINARY, scratch.path + "/game"};
    options.workingDirectory = "/";
    ASSERT_TRUE(StartSession(session, options));
    ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
    SendKey(session, Key::Enter);
    ExpectEndedWith(session, 2);
    ExpectTerminalRestored(session);
    const std::string path = std::filesystem::canonical(scratch.path).string() + "/game/zvk/Hosts.zvk";
    EXPECT_NE(ReadStandardError(session).find(path), std::string::npos) << ReadStandardError(session);
}

}  // namespace
