// The mouse event layer on the terminal's clock: hands the driver the tick
// of the moment and hooks its stop into the program's end.
#include "platform/run/mouse_events.h"

#include "platform/host/terminal.h"
#include "platform/run/runtime.h"

int64_t CurrentTick() { return TickAtMs(NowMs()); }

void PollMouseEvent(MouseEvent& event) { TakeMouseEvent(event, CurrentTick()); }

int64_t NextMouseDeadlineMs() { return MouseDeadlineMs(NowMs()); }

void StartMouseEventLayer() { AddExitRoutine(StopMouseEvents); }
