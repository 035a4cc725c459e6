// The keyboard buffer: its 15 places, extended keys as two codes for
// ReadKeyCode and as one keystroke for PollKeyEvent, waiting through the
// scripted terminal, and the break acted on at a key read.
#include "platform/model/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/break_request.h"
#include "platform/run/key_reading.h"

namespace {

// Key buffer, clock, screen and captured output outlive a test, so each one must begin with a
// reset.
class KeyboardTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeystrokesInOrderAcrossTheWrap) {
    // Fifteen as a number, not the constant: a buffer of 16 must fail here.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(PushKeystroke(CharacterKey('a' + i)));
    EXPECT_FALSE(PushKeystroke(CharacterKey('z')));
    // Reading 'a' to 'e' frees five places, and the next five pushes have to reuse them. The order
    // read afterwards must be 'f' to 'o', then 'A' to 'E'.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadKeyCode(), 'a' + i);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(PushKeystroke(CharacterKey('A' + i)));
    EXPECT_FALSE(PushKeystroke(CharacterKey('z')));
    std::vector<int> codes;
    while (KeyWaiting()) codes.push_back(ReadKeyCode());
    std::vector<int> expected;
    for (int i = 5; i < 15; ++i) expected.push_back('a' + i);
    for (int i = 0; i < 5; ++i) expected.push_back('A' + i);
    EXPECT_EQ(codes, expected);
}

TEST_F(KeyboardTest, ReadKeyCodeGivesExtendedKeysAsZeroThenScanCode) {
    PushKeystroke(CharacterKey('H'));
    PushKeystroke(ExtendedKey(ScanUp));
    PushKeystroke(CharacterKey('P'));
    PushKeystroke(ExtendedKey(ScanF1));
    // The codes are literal numbers so that 72 and 59 pin the values of ScanUp and ScanF1.
    // KeyWaiting must stay true after each 0, because the scan code is still owed.
    struct Step {
        int code;
        bool waitingAfter;
    } steps[] = {{'H', true}, {0, true}, {72, true}, {'P', true}, {0, true}, {59, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code);
        EXPECT_EQ(ReadKeyCode(), step.code);
        EXPECT_EQ(KeyWaiting(), step.waitingAfter);
    }
}

TEST_F(KeyboardTest, PollKeyEventTakesWholeKeystrokes) {
    KeyEvent event;
    // A nonzero start value shows that an empty poll overwrites the field and does not just leave
    // it alone.
    event.unused1 = 7;
    PollKeyEvent(event);
    EXPECT_EQ(event.kind, EventNone);
    EXPECT_EQ(event.keyCode, 0);
    EXPECT_EQ(event.unused1, 0);

    PushKeystroke(ExtendedKey(ScanDown));
    PollKeyEvent(event);
    EXPECT_EQ(event.kind, EventKeyDown);
    EXPECT_EQ(event.keyCode, ExtendedKey(ScanDown));
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, PollKeyEventLeavesThePendingScanCodeToReadKeyCode) {
    PushKeystroke(ExtendedKey(ScanLeft));
    PushKeystroke(CharacterKey('x'));
    // This read takes only the first half of ScanLeft. The poll then skips the owed half and gives
    // 'x', and the next poll finds nothing although KeyWaiting is still true.
    EXPECT_EQ(ReadKeyCode(), 0);
    KeyEvent event;
    PollKeyEvent(event);
    EXPECT_EQ(event.keyCode, 'x');
    PollKeyEvent(event);
    EXPECT_EQ(event.kind, EventNone);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyCode(), ScanLeft);
}

TEST_F(KeyboardTest, FlushForgetsKeysAndThePendingScanCode) {
    PushKeystroke(ExtendedKey(ScanRight));
    PushKeystroke(CharacterKey('x'));
    // Now two things are left, the owed scan code and the buffered 'x'. KeyWaiting is false only
    // if the flush drops both.
    EXPECT_EQ(ReadKeyCode(), 0);
    FlushKeyboard();
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, ReadKeyCodeWaitsForTheTerminal) {
    // The down arrow arrives at 40 ms, so the first read must wait until then; the second gets its
    // scan code at once. The wait must also have presented the screen.
    ScriptBytes(40, "\x1b[B");
    EXPECT_EQ(ReadKeyCode(), 0);
    EXPECT_EQ(ScriptedNowMs(), 40);
    EXPECT_EQ(ReadKeyCode(), ScanDown);
    EXPECT_GE(PresentCount(), 1);
}

TEST_F(KeyboardTest, LoneEscArrivesAfterTheEscapeDelay) {
    ScriptBytes(10, "\x1b");
    EXPECT_EQ(ReadKeyCode(), 27);
    // An Esc byte may begin a longer sequence, so it counts as a key only after 25 ms of silence:
    // 10 + 25 = 35.
    EXPECT_EQ(ScriptedNowMs(), 35);
}

TEST_F(KeyboardTest, ReadKeyCodeNeverReturnsWithoutAKey) { EXPECT_THROW(ReadKeyCode(), ScriptExhausted); }

TEST_F(KeyboardTest, BreakEndsTheProgramAtTheKeyRead) {
    // In two cases a key comes before the break, 'a' in the buffer and 'b' in the same bytes as
    // code 3. Neither may be returned.
    struct Case {
        const char* name;
        void (*arrange)();
    } cases[] = {
        {"break pending with a key waiting",
         [] {
             PushKeystroke(CharacterKey('a'));
             BreakRequested = 1;
         }},
        {"break while waiting", [] { ScriptBreak(20); }},
        {"ctrl-c byte while waiting", [] { ScriptBytes(20, "b\x03"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        c.arrange();
        try {
            ReadKeyCode();
            ADD_FAILURE() << "ReadKeyCode returned";
        } catch (const ProgramEnded& end) {
            EXPECT_EQ(end.status, 255);
        }
        EXPECT_FALSE(KeyWaiting());
        EXPECT_EQ(CapturedStandardOutput(), "^C\r\n") << "written on the screen given back";
    }
}

}  // namespace
