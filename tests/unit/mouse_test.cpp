// The mouse driver and its event layer on the scripted clock: the six rules
// of PollMouseEvent, double clicks, auto-repeat timing, the queue of button
// changes, collection on and off, and the idle deadline.
#include "platform/model/mouse.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/scripted_terminal.h"
#include "platform/host/terminal.h"
#include "platform/run/input_pump.h"
#include "platform/run/mouse_events.h"
#include "platform/run/runtime.h"

namespace {

constexpr uint8_t LeftAndRight = LeftButton | RightButton;

class MouseTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }

    // Moves the fake clock forward to the first millisecond of `tick`.
    static void GoToTick(int64_t tick) {
        int64_t target = TickStartMs(tick);
        // The clock only runs forward, so ticks within a test must not decrease. A failed
        // assertion here leaves GoToTick only, and the test itself goes on.
        ASSERT_GE(target, ScriptedNowMs());
        AdvanceScriptedClock(static_cast<int>(target - ScriptedNowMs()));
    }

    static MouseEvent Poll() {
        MouseEvent event;
        PollMouseEvent(event);
        return event;
    }
};

// With isDouble left at 0, a caller also checks that the event is not a double click.
void ExpectEvent(const MouseEvent& event, int kind, int buttons, int column, int row, int isDouble = 0) {
    EXPECT_EQ(event.kind, kind);
    EXPECT_EQ(event.buttons, buttons);
    EXPECT_EQ(event.column, column);
    EXPECT_EQ(event.row, row);
    EXPECT_EQ(event.isDouble, isDouble);
}

// An empty poll must clear every checked field, so no old cell or button can be mistaken for news.
void ExpectNoEvent(const MouseEvent& event) { ExpectEvent(event, EventNone, 0, 0, 0, 0); }

TEST_F(MouseTest, TicksAreOneEighteenPointTwoOfASecond) {
    // 182 ticks are exactly ten seconds. One tick is about 54.9 ms, so tick 1 begins at the next
    // whole millisecond, 55.
    EXPECT_EQ(TickStartMs(182), 10000);
    EXPECT_EQ(TickStartMs(1), 55);
    for (int64_t tick = 1; tick <= 400; ++tick) {
        SCOPED_TRACE(tick);
        ResetScriptedTerminal();
        // The millisecond before a tick's start must still belong to the previous tick. This keeps
        // TickStartMs and CurrentTick in step, so a wait until a deadline wakes neither early nor
        // late.
        AdvanceScriptedClock(static_cast<int>(TickStartMs(tick) - 1));
        EXPECT_EQ(CurrentTick(), tick - 1);
        AdvanceScriptedClock(1);
        EXPECT_EQ(CurrentTick(), tick);
    }
}

// Each case: the state when events start (the last reported), then the
// state of the next report, some ticks after the previous button-down.
TEST_F(MouseTest, PollFollowsTheSixRules) {
    // The number opening each name is the rule it tests. The buttons, column and row describe the
    // expected event, while reportedAfter is what the layer must remember for the next poll.
    struct Case {
        const char* name;
        MouseSample before;
        MouseSample after;
        int ticksSinceDown;
        int kind, buttons, column, row;
        MouseSample reportedAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"1 none to left", {0, 5, 5}, {LeftButton, 5, 5}, 50, EventButtonDown, LeftButton, 5, 5, {LeftButton, 5, 5}},
        {"1 none to right elsewhere", {0, 5, 5}, {RightButton, 9, 7}, 50, EventButtonDown, RightButton, 9, 7, {RightButton, 9, 7}},
        {"1 none to middle", {0, 5, 5}, {MiddleButton, 5, 5}, 50, EventButtonDown, MiddleButton, 5, 5, {MiddleButton, 5, 5}},
        {"2 left to none elsewhere", {LeftButton, 5, 5}, {0, 6, 5}, 2, EventButtonUp, 0, 6, 5, {0, 6, 5}},
        {"2 both to none", {LeftAndRight, 5, 5}, {0, 5, 5}, 2, EventButtonUp, 0, 5, 5, {0, 5, 5}},
        {"3 left to both, same cell, early", {LeftButton, 5, 5}, {LeftAndRight, 5, 5}, 2, EventNone, 0, 0, 0, {LeftButton, 5, 5}},
        {"3 left to both, same cell, due", {LeftButton, 5, 5}, {LeftAndRight, 5, 5}, 8, EventAutoRepeat, LeftButton, 5, 5, {LeftButton, 5, 5}},
        {"3 left to right, other cell", {LeftButton, 5, 5}, {RightButton, 6, 6}, 2, EventMove, LeftButton, 6, 6, {LeftButton, 6, 6}},
        {"4 no buttons, other cell", {0, 5, 5}, {0, 0, 24}, 2, EventMove, 0, 0, 24, {0, 0, 24}},
        {"4 left held, other cell", {LeftButton, 5, 5}, {LeftButton, 79, 5}, 2, EventMove, LeftButton, 79, 5, {LeftButton, 79, 5}},
        {"5 left held 7 ticks", {LeftButton, 5, 5}, {LeftButton, 5, 5}, 7, EventNone, 0, 0, 0, {LeftButton, 5, 5}},
        {"5 left held 8 ticks", {LeftButton, 5, 5}, {LeftButton, 5, 5}, 8, EventAutoRepeat, LeftButton, 5, 5, {LeftButton, 5, 5}},
        {"6 nothing changed", {0, 5, 5}, {0, 5, 5}, 50, EventNone, 0, 0, 0, {0, 5, 5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        GoToTick(100);
        // Applied before collecting starts, this report is not queued. StartMouseEvents takes it
        // as the state already reported, so only the next report can cause an event.
        ApplyMouseReport(c.before.buttons, c.before.column, c.before.row);
        StartMouseEvents();
        // The last button-down is set by hand to choose the age of the press: 8 ticks gives tick
        // 92, when auto-repeat is due, and 7 gives 93, one tick too early.
        Mouse.lastDownTick = 100 - c.ticksSinceDown;
        Mouse.lastDown = c.before;
        ApplyMouseReport(c.after.buttons, c.after.column, c.after.row);
        ExpectEvent(Poll(), c.kind, c.buttons, c.column, c.row);
        // While a button is held, a change to other buttons is not taken over. Left to both keeps
        // LeftButton as the reported state, and left to right in another cell is a move that still
        // carries LeftButton.
        EXPECT_EQ(Mouse.lastReported.buttons, c.reportedAfter.buttons);
        EXPECT_EQ(Mouse.lastReported.column, c.reportedAfter.column);
        EXPECT_EQ(Mouse.lastReported.row, c.reportedAfter.row);
    }
}

TEST_F(MouseTest, AutoRepeatComesAfterEightTicksThenOnceATick) {
    StartMouseEvents();
    GoToTick(10);
    ApplyMouseReport(LeftButton, 3, 4);
    ExpectEvent(Poll(), EventButtonDown, LeftButton, 3, 4);
    // The first repeat is due eight ticks after the button-down: 10 + 8 = 18.
    EXPECT_EQ(NextMouseDeadlineMs(), TickStartMs(18));

    GoToTick(13);
    ApplyMouseReport(LeftButton, 4, 4);  // a move does not restart the repeat clock
    ExpectEvent(Poll(), EventMove, LeftButton, 4, 4);
    GoToTick(17);
    ExpectNoEvent(Poll());

    GoToTick(18);
    ExpectEvent(Poll(), EventAutoRepeat, LeftButton, 4, 4);
    ExpectNoEvent(Poll());  // once a tick at most
    // After the first repeat the wait shrinks from eight ticks to one.
    EXPECT_EQ(NextMouseDeadlineMs(), TickStartMs(19));

    GoToTick(19);
    ExpectEvent(Poll(), EventAutoRepeat, LeftButton, 4, 4);
    GoToTick(25);
    ExpectEvent(Poll(), EventAutoRepeat, LeftButton, 4, 4);  // missed ticks are not made up
    ExpectNoEvent(Poll());

    ApplyMouseReport(0, 4, 4);
    ExpectEvent(Poll(), EventButtonUp, 0, 4, 4);
    // With no button held and the queue empty there is nothing to wait for, which -1 stands for.
    EXPECT_EQ(NextMouseDeadlineMs(), -1);

    GoToTick(30);
    ApplyMouseReport(LeftButton, 4, 4);
    // This is no double click: the last button-down was at tick 10, 20 ticks ago, and in column 3.
    ExpectEvent(Poll(), EventButtonDown, LeftButton, 4, 4, 0);
    GoToTick(37);
    ExpectNoEvent(Poll());  // a new button-down restarts the clock
    GoToTick(38);
    ExpectEvent(Poll(), EventAutoRepeat, LeftButton, 4, 4);
}

TEST_F(MouseTest, DoubleClickNeedsSameButtonsAndCellWithinEightTicks) {
    // The limit is exclusive: 7 ticks still make a double click, 8 do not. The other cases break
    // one condition each, the cell or the button, well within the time.
    struct Case {
        const char* name;
        int ticksLater;
        uint8_t buttons;
        int column;
        int isDouble;
    } cases[] = {
        {"same cell after 7 ticks", 7, LeftButton, 10, 1},     {"same cell after 8 ticks", 8, LeftButton, 10, 0},
        {"same cell at once", 0, LeftButton, 10, 1},           {"next cell after 2 ticks", 2, LeftButton, 11, 0},
        {"right button after 2 ticks", 2, RightButton, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        StartMouseEvents();
        GoToTick(40);
        ApplyMouseReport(LeftButton, 10, 3);
        ExpectEvent(Poll(), EventButtonDown, LeftButton, 10, 3, 0);
        ApplyMouseReport(0, 10, 3);
        ExpectEvent(Poll(), EventButtonUp, 0, 10, 3);
        // Press and release both happened in tick 40, so ticksLater counts from the first
        // button-down.
        GoToTick(40 + c.ticksLater);
        ApplyMouseReport(c.buttons, c.column, 3);
        ExpectEvent(Poll(), EventButtonDown, c.buttons, c.column, 3, c.isDouble);
    }
}

TEST_F(MouseTest, QueueKeepsSixteenChangesInOrderAndDropsTheRest) {
    StartMouseEvents();
    // Eighteen changes: presses at even columns, releases at odd ones. The
    // 17th (a press at column 16) and 18th are dropped from the queue.
    for (int i = 0; i < 18; ++i) {
        // Each turn reports a button change on row 1 and then the same buttons on row 2. A queued
        // event must keep the cell of its own change, so row 1 is expected below although the
        // mouse has moved on.
        ApplyMouseReport(i % 2 == 0 ? LeftButton : 0, i, 1);
        ApplyMouseReport(i % 2 == 0 ? LeftButton : 0, i, 2);  // moves are not queued
    }
    EXPECT_EQ(Mouse.queueCount, MouseQueueSize);
    // While changes are queued the deadline is the present moment, so an idle wait does not hold
    // them back.
    EXPECT_EQ(NextMouseDeadlineMs(), ScriptedNowMs());
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        MouseEvent event = Poll();
        EXPECT_EQ(event.kind, i % 2 == 0 ? EventButtonDown : EventButtonUp);
        EXPECT_EQ(event.column, i);
        EXPECT_EQ(event.row, 1);
    }
    // Then the state of the moment: no button, the 18th report's cell.
    ExpectEvent(Poll(), EventMove, 0, 17, 2);
    ExpectNoEvent(Poll());
}

TEST_F(MouseTest, OnlyLeftAndRightChangesWhileCollectingAreQueued) {
    // This whole click comes before collecting starts, so it leaves nothing to be delivered later.
    ApplyMouseReport(LeftButton, 1, 1);
    ApplyMouseReport(0, 1, 1);
    EXPECT_EQ(Mouse.queueCount, 0);  // not collecting
    StartMouseEvents();
    ApplyMouseReport(MiddleButton, 2, 2);
    ApplyMouseReport(0, 3, 3);
    EXPECT_EQ(Mouse.queueCount, 0);
    ApplyMouseReport(RightButton, 3, 3);
    // Left goes down while right is held, and each change counts: none to right, then right to
    // both, makes two.
    ApplyMouseReport(RightButton | LeftButton, 3, 3);
    EXPECT_EQ(Mouse.queueCount, 2);
}

TEST_F(MouseTest, QueuedDoubleClickIsJudgedWhenPolled) {
    StartMouseEvents();
    GoToTick(5);
    // Both clicks are queued in tick 5 before any poll. Polling the first button-down makes it the
    // one to compare with, so only the second is double.
    for (int i = 0; i < 2; ++i) {
        ApplyMouseReport(LeftButton, 7, 7);
        ApplyMouseReport(0, 7, 7);
    }
    ExpectEvent(Poll(), EventButtonDown, LeftButton, 7, 7, 0);
    ExpectEvent(Poll(), EventButtonUp, 0, 7, 7);
    ExpectEvent(Poll(), EventButtonDown, LeftButton, 7, 7, 1);
    ExpectEvent(Poll(), EventButtonUp, 0, 7, 7);
    ExpectNoEvent(Poll());
}

TEST_F(MouseTest, ButtonHeldAtStartGivesNoButtonDownAndRepeatClockRunsOn) {
    StartMouseEvents();
    GoToTick(50);
    ApplyMouseReport(LeftButton, 20, 10);
    ExpectEvent(Poll(), EventButtonDown, LeftButton, 20, 10);
    // Stopping does not forget the button-down of tick 50. After the restart the button counts as
    // already reported, so no second button-down comes, and the first repeat is still due at 50 +
    // 8 = 58, not eight ticks after the restart.
    StopMouseEvents();

    GoToTick(52);
    StartMouseEvents();
    ExpectNoEvent(Poll());
    GoToTick(57);
    ExpectNoEvent(Poll());
    EXPECT_EQ(NextMouseDeadlineMs(), TickStartMs(58));
    GoToTick(58);
    ExpectEvent(Poll(), EventAutoRepeat, LeftButton, 20, 10);
    ApplyMouseReport(LeftButton, 21, 10);
    ExpectEvent(Poll(), EventMove, LeftButton, 21, 10);
    ApplyMouseReport(0, 21, 10);
    ExpectEvent(Poll(), EventButtonUp, 0, 21, 10);
}

TEST_F(MouseTest, ButtonPressedWhileStoppedRepeatsAtOnceOnceCollecting) {
    GoToTick(100);
    // No button-down is recorded for this press, so the repeat clock still runs from an older
    // tick. At tick 100 the eight ticks have long passed, and the first poll repeats at once.
    ApplyMouseReport(LeftButton, 2, 2);
    StartMouseEvents();
    EXPECT_LE(NextMouseDeadlineMs(), ScriptedNowMs());
    ExpectEvent(Poll(), EventAutoRepeat, LeftButton, 2, 2);
}

TEST_F(MouseTest, StoppedLayerGivesZeros) {
    // The button is held here, yet neither a poll nor the deadline may show it while the layer is
    // stopped.
    ApplyMouseReport(LeftButton, 5, 5);
    ExpectNoEvent(Poll());
    EXPECT_EQ(NextMouseDeadlineMs(), -1);

    StartMouseEvents();
    // This release is queued, but stopping must keep it from being delivered and from leaving a
    // deadline.
    ApplyMouseReport(0, 5, 5);
    StopMouseEvents();
    ExpectNoEvent(Poll());
    EXPECT_EQ(NextMouseDeadlineMs(), -1);
}

TEST_F(MouseTest, StartWhileCollectingKeepsTheQueue) {
    StartMouseEvents();
    ApplyMouseReport(LeftButton, 5, 5);
    // A second start must not act like a first one. Taking the held button as already reported, or
    // emptying the queue, would lose the button-down.
    StartMouseEvents();
    ExpectEvent(Poll(), EventButtonDown, LeftButton, 5, 5);
}

TEST_F(MouseTest, ReportsAreClampedToTheScreen) {
    // Each axis is clamped on its own to 0 to 79 and 0 to 24, so 500,-7 becomes 79,0.
    struct Case {
        int column, row;
        int expectedColumn, expectedRow;
    } cases[] = {{-1, -1, 0, 0}, {0, 0, 0, 0}, {79, 24, 79, 24}, {80, 25, 79, 24}, {500, -7, 79, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        ApplyMouseReport(0, c.column, c.row);
        EXPECT_EQ(Mouse.current.column, c.expectedColumn);
        EXPECT_EQ(Mouse.current.row, c.expectedRow);
    }
}

// A mouse change with wheel notches, applied as the input pump applies one.
void TurnWheel(int steps) {
    TerminalInput input;
    input.kind = TerminalInputMouse;
    input.mouse.wheelSteps = steps;
    ApplyTerminalInputs(&input, 1);
}

TEST_F(MouseTest, WheelStepsCountOnlyWhileCollecting) {
    TurnWheel(3);
    // Notches turned before collecting are dropped, not saved for the start.
    EXPECT_EQ(TakeWheelSteps(), 0);
    StartMouseEvents();
    TurnWheel(-1);
    TurnWheel(-1);
    TurnWheel(1);
    // Opposite notches cancel: -1 - 1 + 1 = -1. Taking the sum also sets it back to zero, so no
    // notch scrolls twice.
    EXPECT_EQ(TakeWheelSteps(), -1);
    EXPECT_EQ(TakeWheelSteps(), 0);
}

TEST_F(MouseTest, EveryEndStopsMouseEvents) {
    StartMouseEventLayer();
    StartMouseEvents();
    // The test makes no call to StopMouseEvents, so collecting can be off afterwards only if
    // ending the program turned it off.
    EXPECT_THROW(EndProgram(0), ProgramEnded);
    EXPECT_FALSE(Mouse.collecting);
}

}  // namespace
