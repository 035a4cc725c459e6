// The mouse: the driver state (buttons held, pointer cell) that the host's
// mouse changes keep up to date (host/terminal.h: the buttons held, the
// cell, wheel notches), its queue of left and right button changes, and the
// event layer that turns both into MouseEvents while collection is on.
// Plain state and rules: the caller hands in the time (run/mouse_events.h
// does so with the terminal's clock).
#pragma once

#include <cstdint>

#include "platform/model/keyboard.h"

constexpr int MouseQueueSize = 16;
constexpr int DoubleClickTicks = 8;
constexpr int AutoRepeatDelayTicks = 8;

enum MouseButton : uint8_t {
    LeftButton = 1,
    RightButton = 2,
    MiddleButton = 4,
};

struct MouseEvent {
    uint16_t kind = EventNone;
    uint8_t buttons = 0;  // 1 left, 2 right, 4 middle
    uint8_t isDouble = 0;
    uint16_t column = 0;  // 0-based cell
    uint16_t row = 0;
};

// A button change as the driver queues it: the buttons and cell after it.
struct MouseSample {
    uint8_t buttons = 0;
    uint16_t column = 0;
    uint16_t row = 0;
};

struct MouseState {
    bool collecting = false;
    MouseSample current;  // the driver's buttons and cell right now
    MouseSample queue[MouseQueueSize];
    int queueHead = 0;
    int queueCount = 0;
    // The event layer's memory.
    MouseSample lastReported;
    int64_t lastDownTick = -1000;
    MouseSample lastDown;
    int64_t lastRepeatTick = 0;
    bool repeatStarted = false;
    // Net wheel steps seen while collecting, negative towards the top.
    int wheelSteps = 0;
};

extern MouseState Mouse;

// Ticks of 1/18.2 s: the tick that holds clock time `ms`, and the clock
// time in milliseconds at which tick `tick` begins. The two agree exactly at
// every tick boundary.
int64_t TickAtMs(int64_t ms);
int64_t TickStartMs(int64_t tick);

// Sets the driver's state: the buttons now held and the 0-based cell,
// clamped to the screen. Changes of the left or right button are queued
// while collecting (at most 16; further ones are dropped).
void ApplyMouseReport(uint8_t buttons, int column, int row);

// Counts wheel notches that came with a mouse change (negative: up, towards
// the top), while collecting only.
void AddWheelSteps(int steps);

// Shows the pointer and starts collecting: the queue is emptied and the
// buttons and cell of this moment become the last reported. The repeat
// clock runs on. Nothing when already collecting.
void StartMouseEvents();
// Stops collecting. Nothing when already stopped.
void StopMouseEvents();

// The next mouse event at tick `tick`, or all zeros. PollMouseEvent
// (run/mouse_events.h) calls it with the tick of the moment.
void TakeMouseEvent(MouseEvent& event, int64_t tick);

// The tick at which a button still held at the same cell gives its next
// auto-repeat: AutoRepeatDelayTicks after the button-down for the first,
// then one tick after the last. The due test and the wait's deadline both
// come from here.
int64_t NextAutoRepeatTick();

// Milliseconds on the clock at which the next mouse event comes due, given
// the time `nowMs`: `nowMs` while queued changes wait, the next auto-repeat
// while a button is held, or -1 when none can (not collecting, or no button
// held). A time already past means due now as well.
int64_t MouseDeadlineMs(int64_t nowMs);

// Wheel turns are not buttons: they count here (negative: up,
// towards the top), while collecting only. TakeWheelSteps gives the net
// count since the last take or StartMouseEvents and resets it.
int TakeWheelSteps();

// A move event at the pointer's cell with the buttons held now: what a list
// takes a wheel notch for when no other event came with it, so that the
// highlight and the pointer mark stay where the pointer is.
MouseEvent MoveAtPointer();
