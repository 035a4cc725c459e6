// The one way out (platform/run/runtime.cpp) on the scripted terminal: the
// run-time stop's exact message, the order of an end (exit routines
// last-first, then the message on standard output, then the status), and a
// second end started while the first runs.
#include "platform/run/runtime.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/scripted_terminal.h"
#include "platform/host/terminal.h"

namespace {

// Each routine leaves its mark on standard output, so the captured output
// shows both the order of the routines and that the message comes after.
void MarkFirst() { WriteStandardOutput("[first]"); }
void MarkSecond() { WriteStandardOutput("[second]"); }
void MarkThird() { WriteStandardOutput("[third]"); }

int EndOf(void (*run)()) {
    try {
        run();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

class RunTimeEnd : public testing::Test {
   protected:
    void SetUp() override {
        ResetScriptedTerminal();
        StartRunTime();
    }
};

}  // namespace

TEST(RunErrorMessage, DigitsAndPlaceHalves) {
    struct Case {
        int code;
        uint32_t place;
        const char* message;
    };
    const Case cases[] = {
        {2, 0x00010002u, "Runtime error 002 at 0001:0002.\r\n"},
        {3, 0x0000ABCDu, "Runtime error 003 at 0000:ABCD.\r\n"},
        {100, 0x12345678u, "Runtime error 100 at 1234:5678.\r\n"},
        {152, 0xFFFF0000u, "Runtime error 152 at FFFF:0000.\r\n"},
        {5, 0x00000000u, "Runtime error 005 at 0000:0000.\r\n"},
        {255, 0xFFFFFFFFu, "Runtime error 255 at FFFF:FFFF.\r\n"},
        {13, 0x0A0B0C0Du, "Runtime error 013 at 0A0B:0C0D.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(RunErrorMessage(c.code, c.place), c.message);
    }
}

TEST_F(RunTimeEnd, RoutinesRunLastFirstThenMessageThenStatus) {
    AddExitRoutine(MarkFirst);
    AddExitRoutine(MarkSecond);
    AddExitRoutine(MarkThird);
    EXPECT_EQ(EndOf([] { EndProgram(7, "bye\r\n"); }), 7);
    EXPECT_EQ(CapturedStandardOutput(), "[third][second][first]bye\r\n");
    EXPECT_EQ(CapturedStandardError(), "");
}

TEST_F(RunTimeEnd, NormalEndWritesNothing) {
    AddExitRoutine(MarkFirst);
    EXPECT_EQ(EndOf([] { EndProgram(0); }), 0);
    EXPECT_EQ(CapturedStandardOutput(), "[first]");
}

TEST_F(RunTimeEnd, RunErrorStopWritesMessageAndDetail) {
    AddExitRoutine(MarkFirst);
    EXPECT_EQ(EndOf([] { StopOnRunError(2, 0x00030001u, "zvk/Decker.zvk: No such file or directory"); }), 2);
    EXPECT_EQ(CapturedStandardOutput(), "[first]Runtime error 002 at 0003:0001.\r\n");
    EXPECT_EQ(CapturedStandardError(), "ornivad: zvk/Decker.zvk: No such file or directory\n");
}

TEST_F(RunTimeEnd, RunErrorStopWithoutDetailLeavesStandardErrorEmpty) {
    EXPECT_EQ(EndOf([] { StopOnRunError(100, 0x00020005u); }), 100);
    EXPECT_EQ(CapturedStandardOutput(), "Runtime error 100 at 0002:0005.\r\n");
    EXPECT_EQ(CapturedStandardError(), "");
}

// A routine that ends the program again (a break noticed while the mouse
// layer stops, a signal during the end) must not run routines twice nor
// replace the first end's message and status.
TEST_F(RunTimeEnd, SecondEndDuringTheEndFinishesTheFirst) {
    AddExitRoutine(MarkFirst);
    AddExitRoutine([] { EndProgram(255, "second\r\n"); });
    AddExitRoutine(MarkThird);
    EXPECT_EQ(EndOf([] { StopOnRunError(5, 0x00010001u, "detail"); }), 5);
    EXPECT_EQ(CapturedStandardOutput(), "[third][first]Runtime error 005 at 0001:0001.\r\n");
    EXPECT_EQ(CapturedStandardError(), "ornivad: detail\n");
}

// The tests end the program many times in one process: each end must start
// afresh, with the routines of an earlier end gone.
TEST_F(RunTimeEnd, EachEndStartsAfresh) {
    AddExitRoutine(MarkFirst);
    EXPECT_EQ(EndOf([] { EndProgram(3, "one"); }), 3);
    AddExitRoutine(MarkSecond);
    EXPECT_EQ(EndOf([] { EndProgram(4, "two"); }), 4);
    EXPECT_EQ(CapturedStandardOutput(), "[first]one[second]two");
}

namespace {

TEST(RunToTheEndTest, MemoryThatCannotBeHadEndsThroughTheOneWayOut) {
    ResetScriptedTerminal();
    StartRunTime();
    try {
        RunToTheEnd([] { throw std::bad_alloc(); });
        ADD_FAILURE() << "RunToTheEnd returned";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(CapturedStandardOutput(), "");
    EXPECT_NE(CapturedStandardError().find("out of memory"), std::string::npos);
}

}  // namespace
