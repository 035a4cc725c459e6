// The wait at the end of every sheet: both the mouse and the keyboard are
// polled in every turn, the mouse first, until the left button alone is
// reported or a keystroke is taken out of the buffer.
#include "screen/wait_for_key.h"

#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"
#include "platform/run/mouse_events.h"
#include "screen/screen_helpers.h"

bool WaitForKeyOrClick() {
    bool result = false;
    StartMouseEvents();
    for (;;) {
        MouseEvent mouse;
        KeyEvent key;
        PollMouseEvent(mouse);
        PollKeyEvent(key);
        if (mouse.buttons == LeftButton || key.kind == EventKeyDown) break;
        IdleUntilInput();
    }
    result = true;
    StopMouseEvents();
    return result;
}

void EndSheet() {
    ParkCursor(1, static_cast<uint8_t>(CursorRow() + 1));
    WaitForKeyOrClick();
}
