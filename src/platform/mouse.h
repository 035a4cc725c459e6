// The mouse: the driver state (buttons held, pointer cell) that terminal
// mouse reports keep up to date, its queue of left and right button changes,
// and the event layer that turns both into MouseEvents while collection is
// on. input_decoder.h parses the reports; this file owns what they mean.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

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
    bool present = true;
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

// Ticks of 1/18.2 s on the platform clock (see terminal.h NowMs).
int64_t CurrentTick();
// The clock time in milliseconds at which tick `tick` begins.
int64_t TickStartMs(int64_t tick);

// Applies a report from the terminal: the buttons now held and the 0-based
// cell, clamped to the screen. Changes of the left or right button are
// queued while collecting (at most 16; further ones are dropped).
void ApplyMouseReport(uint8_t buttons, int column, int row);

// Shows the pointer and starts collecting: the queue is emptied and the
// buttons and cell of this moment become the last reported. The repeat
// clock runs on. Nothing without a mouse or when already collecting.
void StartMouseEvents();
// Stops collecting. Nothing without a mouse or when already stopped.
void StopMouseEvents();

// The next mouse event, or all zeros. Never waits.
void PollMouseEvent(MouseEvent& event);

// Milliseconds on the platform clock at which an auto-repeat event comes
// due, or -1 when none can (not collecting, or no button held). While
// queued changes wait, the next event is due now. A time already past means
// due now as well.
int64_t NextMouseDeadlineMs();

// Wheel turns are not buttons: the decoder counts them here (negative: up,
// towards the top), while collecting only. TakeWheelSteps gives the net
// count since the last take or StartMouseEvents and resets it.
void AddWheelSteps(int steps);
int TakeWheelSteps();

// Starts the event layer at start-up: installs the exit routine that stops
// mouse events at every end of the program (runtime.h).
void StartMouseEventLayer();
