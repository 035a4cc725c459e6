// The mouse event layer as the screen uses it: the driver's rules
// (model/mouse.h) on the clock of the moment, and the exit routine that
// stops mouse events at every end of the program.
#pragma once

#include <cstdint>

#include "platform/model/mouse.h"

// Ticks of 1/18.2 s on the terminal's clock (host/terminal.h NowMs).
int64_t CurrentTick();

// The next mouse event, or all zeros. Never waits.
void PollMouseEvent(MouseEvent& event);

// Milliseconds on the clock at which a mouse event comes due, or -1 when
// none can (see MouseDeadlineMs).
int64_t NextMouseDeadlineMs();

// Starts the event layer at start-up: installs the exit routine that stops
// mouse events at every end of the program (runtime.h).
void StartMouseEventLayer();
