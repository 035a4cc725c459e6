// The mouse driver and its event layer: the host's mouse changes set the
// buttons and cell here; while collection is on, button changes are queued
// and TakeMouseEvent turns them, or the state of the moment, into
// MouseEvents by comparing with what it reported last. Ticks of 1/18.2 s,
// handed in by the caller, time double clicks and auto-repeat.
#include "platform/model/mouse.h"

#include <algorithm>

#include "platform/model/console.h"

MouseState Mouse;

namespace {

// One tick is 10000/182 ms; the arithmetic stays in integers so that
// CurrentTick and TickStartMs agree exactly at every tick boundary.
constexpr int64_t TickMsNumerator = 10000;
constexpr int64_t TickMsDenominator = 182;

int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t CeilDivide(int64_t a, int64_t b) { return -FloorDivide(-a, b); }

constexpr uint8_t QueuedButtons = LeftButton | RightButton;

bool SameCell(const MouseSample& a, const MouseSample& b) { return a.column == b.column && a.row == b.row; }

void QueueSample(const MouseSample& sample) {
    if (Mouse.queueCount == MouseQueueSize) return;
    Mouse.queue[(Mouse.queueHead + Mouse.queueCount) % MouseQueueSize] = sample;
    ++Mouse.queueCount;
}

// The oldest queued change, or the driver's state of this moment.
MouseSample TakeNextSample() {
    if (Mouse.queueCount == 0) return Mouse.current;
    MouseSample sample = Mouse.queue[Mouse.queueHead];
    Mouse.queueHead = (Mouse.queueHead + 1) % MouseQueueSize;
    --Mouse.queueCount;
    return sample;
}

void FillEvent(MouseEvent& event, EventKind kind, const MouseSample& sample) {
    event.kind = kind;
    event.buttons = sample.buttons;
    event.column = sample.column;
    event.row = sample.row;
}

void ReportButtonDown(MouseEvent& event, const MouseSample& sample, int64_t now) {
    FillEvent(event, EventButtonDown, sample);
    bool soonAfterDown = now - Mouse.lastDownTick < DoubleClickTicks;
    bool sameAsDown = Mouse.lastDown.buttons == sample.buttons && SameCell(Mouse.lastDown, sample);
    event.isDouble = soonAfterDown && sameAsDown ? 1 : 0;
    Mouse.lastDownTick = now;
    Mouse.lastDown = sample;
    Mouse.repeatStarted = false;
    Mouse.lastReported = sample;
}

void ReportButtonUp(MouseEvent& event, MouseSample sample) {
    sample.buttons = 0;
    FillEvent(event, EventButtonUp, sample);
    Mouse.lastReported = sample;
}

bool AutoRepeatDue(int64_t now) { return now >= NextAutoRepeatTick(); }

// Rules for a sample whose buttons (after rule 3) equal the last reported:
// a move, an auto-repeat while held at the same cell, or nothing.
void ReportSameButtons(MouseEvent& event, const MouseSample& sample, int64_t now) {
    if (!SameCell(sample, Mouse.lastReported)) {
        FillEvent(event, EventMove, sample);
        Mouse.lastReported = sample;
        return;
    }
    if (sample.buttons == 0 || !AutoRepeatDue(now)) return;
    FillEvent(event, EventAutoRepeat, sample);
    Mouse.repeatStarted = true;
    Mouse.lastRepeatTick = now;
}

}  // namespace

int64_t TickAtMs(int64_t ms) { return FloorDivide(ms * TickMsDenominator, TickMsNumerator); }

int64_t TickStartMs(int64_t tick) { return CeilDivide(tick * TickMsNumerator, TickMsDenominator); }

void ApplyMouseReport(uint8_t buttons, int column, int row) {
    MouseSample next;
    next.buttons = buttons & (LeftButton | RightButton | MiddleButton);
    next.column = static_cast<uint16_t>(std::clamp(column, 0, ScreenColumns - 1));
    next.row = static_cast<uint16_t>(std::clamp(row, 0, ScreenRows - 1));
    bool queuedButtonsChanged = ((next.buttons ^ Mouse.current.buttons) & QueuedButtons) != 0;
    if (Mouse.collecting && queuedButtonsChanged) QueueSample(next);
    Mouse.current = next;
}

void AddWheelSteps(int steps) {
    if (Mouse.collecting) Mouse.wheelSteps += steps;
}

void StartMouseEvents() {
    if (Mouse.collecting) return;
    Mouse.collecting = true;
    Mouse.queueHead = 0;
    Mouse.queueCount = 0;
    Mouse.wheelSteps = 0;
    Mouse.lastReported = Mouse.current;
}

void StopMouseEvents() {
    if (!Mouse.collecting) return;
    Mouse.collecting = false;
}

void TakeMouseEvent(MouseEvent& event, int64_t now) {
    event = MouseEvent{};
    if (!Mouse.collecting) return;
    MouseSample sample = TakeNextSample();
    uint8_t last = Mouse.lastReported.buttons;
    if (last == 0 && sample.buttons != 0) {
        ReportButtonDown(event, sample, now);
    } else if (last != 0 && sample.buttons == 0) {
        ReportButtonUp(event, sample);
    } else {
        // One held set changing into another counts as the earlier set still held.
        sample.buttons = last;
        ReportSameButtons(event, sample, now);
    }
}

int64_t NextAutoRepeatTick() {
    if (!Mouse.repeatStarted) return Mouse.lastDownTick + AutoRepeatDelayTicks;
    return Mouse.lastRepeatTick + 1;
}

int64_t MouseDeadlineMs(int64_t nowMs) {
    if (!Mouse.collecting) return -1;
    if (Mouse.queueCount > 0) return nowMs;
    if (Mouse.current.buttons == 0) return -1;
    return TickStartMs(NextAutoRepeatTick());
}

int TakeWheelSteps() {
    int steps = Mouse.wheelSteps;
    Mouse.wheelSteps = 0;
    return steps;
}

MouseEvent MoveAtPointer() {
    MouseEvent event;
    FillEvent(event, EventMove, Mouse.current);
    return event;
}
