// A long list of ten million deckers through a real terminal: a sparse
// file with a few named records, listed at once, walked to its end,
// searched, and a search stopped by Esc or ended by Ctrl-C. The short and
// the 40-name lists are viewer_e2e_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"
#include "record_makers.h"
#include "zvk_writer/zvk_writer.h"

namespace {

constexpr int64_t kRecords = 10000000;
constexpr int64_t kTargetRecord = 9999990;  // where "Zielperson" stands
constexpr int kSearchWaitMs = 60000;        // a whole search reads 1.3 GB

void WriteRecordAt(const std::string& path, int64_t record, const DeckerRecord& decker) {
    RecordBytes bytes = EncodeDeckerRecord(decker);
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(record * DeckerRecordSize)),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// `records` deckers: "Decker 1" to "Decker 3", then empty names (a hole of
// zero bytes) but for "Zielperson" near the end of ten million. The program
// is started by `argv` (the binary alone by default), and the decker list
// shown.
void StartOnDeckers(OrnivadRun& run, int64_t records, std::vector<std::string> argv = {ORNIVAD_BINARY}) {
    ZvkContents contents;
    for (int n = 1; n <= 3; ++n) contents.deckers.push_back(MakeDecker("Decker " + std::to_string(n), n));
    ASSERT_TRUE(WriteZvkFolder(run.folder.path, contents));
    const std::string path = run.folder.path + "/zvk/Decker.zvk";
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(records * DeckerRecordSize)), 0);
    WriteRecordAt(path, kTargetRecord, MakeDecker("Zielperson", 42));
    SessionOptions options;
    options.argv = std::move(argv);
    options.workingDirectory = run.folder.path;
    ASSERT_TRUE(StartSession(run.session, options));
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    for (int row = 4; row <= kDeckerRow; ++row) SendKey(run.session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(run.session, kDeckerRow)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    ASSERT_TRUE(WaitForRowText(run.session, 21, "1/" + std::to_string(records))) << DescribeScreen(run.session);
}

void StartOnTenMillionDeckers(OrnivadRun& run) { StartOnDeckers(run, kRecords); }

bool WaitForSearching(PtySession& session) {
    return WaitUntil(session, [&] { return RowText(session, 22).find("searching") != std::string::npos; });
}

TEST(LongListE2e, TenMillionRecordsListAtOnceAndEndReachesTheLast) {
    OrnivadRun run;
    StartOnTenMillionDeckers(run);
    EXPECT_EQ(RowText(run.session, 1), "Welcher Decker soll geladen werden?");
    EXPECT_EQ(RowText(run.session, 3), "Decker 1");
    EXPECT_EQ(HighlightedRow(run.session), 3);
    EXPECT_EQ(RowText(run.session, 5), "Decker 3");
    EXPECT_EQ(RowText(run.session, 6), "");
    EXPECT_EQ(RowText(run.session, 25), "/ find");

    SendKey(run.session, Key::End);
    ASSERT_TRUE(WaitForRowText(run.session, 21, "10000000/10000000")) << DescribeScreen(run.session);
    EXPECT_EQ(RowText(run.session, 20), "") << "the last record has an empty name";
    SendKey(run.session, Key::Up);
    ASSERT_TRUE(WaitForRowText(run.session, 21, "9999999/10000000")) << DescribeScreen(run.session);
    SendKey(run.session, Key::PageUp);
    ASSERT_TRUE(WaitForRowText(run.session, 21, "9999981/10000000")) << DescribeScreen(run.session);
    EXPECT_EQ(RowText(run.session, 13), "Zielperson") << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    EXPECT_TRUE(WaitForRowText(run.session, 2, "Computer Skill: 0")) << DescribeScreen(run.session);
}

TEST(LongListE2e, ASearchFindsANameNearTheEndAndNFindsTheNext) {
    OrnivadRun run;
    StartOnTenMillionDeckers(run);
    SendBytes(run.session, "/");
    ASSERT_TRUE(WaitForRowText(run.session, 22, "/")) << DescribeScreen(run.session);
    SendBytes(run.session, "ZIEL");
    ASSERT_TRUE(WaitForRowText(run.session, 22, "/ZIEL")) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    ASSERT_TRUE(WaitForRowText(run.session, 21, "9999991/10000000", kSearchWaitMs)) << DescribeScreen(run.session);
    EXPECT_EQ(RowText(run.session, HighlightedRow(run.session)), "Zielperson");
    EXPECT_EQ(RowText(run.session, 22), "");

    // "decker" from there wraps round to the first record, then n goes on.
    SendBytes(run.session, "/decker\r");
    ASSERT_TRUE(WaitForRowText(run.session, 21, "1/10000000", kSearchWaitMs)) << DescribeScreen(run.session);
    SendBytes(run.session, "n");
    ASSERT_TRUE(WaitForRowText(run.session, 21, "2/10000000", kSearchWaitMs)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    EXPECT_TRUE(WaitForRowText(run.session, 1, "Name: Decker 2")) << DescribeScreen(run.session);
}

TEST(LongListE2e, EscStopsASearchWhereItStoodAndCtrlCEndsTheProgram) {
    for (bool withBreak : {false, true}) {
        SCOPED_TRACE(withBreak ? "Ctrl-C" : "Esc");
        OrnivadRun run;
        StartOnTenMillionDeckers(run);
        SendKey(run.session, Key::Down);
        ASSERT_TRUE(WaitForRowText(run.session, 21, "2/10000000")) << DescribeScreen(run.session);
        SendBytes(run.session, "/nirgends\r");
        ASSERT_TRUE(WaitForSearching(run.session)) << DescribeScreen(run.session);
        if (withBreak) {
            SendBytes(run.session, "\x03");
            const ExitResult result = WaitForExit(run.session);
            ASSERT_TRUE(result.ended) << DescribeScreen(run.session);
            EXPECT_TRUE(result.exited);
            EXPECT_EQ(result.status, 255);
            ExpectTerminalRestored(run.session);
            continue;
        }
        SendKey(run.session, Key::Escape);
        ASSERT_TRUE(WaitForRowText(run.session, 22, "")) << DescribeScreen(run.session);
        EXPECT_EQ(RowText(run.session, 21), "2/10000000");
        SendKey(run.session, Key::Enter);
        EXPECT_TRUE(WaitForRowText(run.session, 1, "Name: Decker 2")) << DescribeScreen(run.session);
    }
}

}  // namespace

namespace {

// A CPU time limit (`ulimit -t 2`: soft and hard alike) reached during a
// long search: the program gets SIGXCPU a second before the kernel's
// SIGKILL, and ends with the terminal given back instead of being killed
// in the alternate screen.
TEST(LongListE2e, ACpuTimeLimitReachedInASearchEndsWithTheTerminalGivenBack) {
    OrnivadRun run;
    StartOnDeckers(run, 100000000, {"/bin/bash", "-c", std::string("ulimit -t 2; exec ") + ORNIVAD_BINARY});
    SendBytes(run.session, "/nirgends\r");
    const ExitResult result = WaitForExit(run.session, kSearchWaitMs);
    ASSERT_TRUE(result.ended) << DescribeScreen(run.session);
    ASSERT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.status, 128 + SIGXCPU);
    ExpectTerminalRestored(run.session);
}

}  // namespace
