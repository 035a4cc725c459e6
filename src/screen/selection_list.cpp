// The selection list through which every choice is made. Each pass clears and redraws the whole screen, waits for one
// mouse event or key code, acts on it and pauses 100 ms; the arithmetic of moving the highlight is in list_moves.h.
#include "screen/selection_list.h"

#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"
#include "platform/run/mouse_events.h"
#include "screen/list_moves.h"
#include "screen/list_pass.h"
#include "screen/screen_helpers.h"

namespace {

struct ListState {
    uint8_t first;
    uint8_t last;
    uint8_t highlighted;
    MouseEvent lastMouse;
    CursorCell parked;  // where ParkCursor left the cursor
};

void DrawPass(ListState& list, const MenuLines& lines) {
    ClearScreen();
    DrawPointerMark(list.lastMouse);
    MoveCursor(1, 1);
    int highlightRow = 0;
    for (int i = 1; i <= list.last; ++i) {
        if (i == list.highlighted) highlightRow = CursorRow();
        SetTextColour(i == list.highlighted ? ColourRed : ColourLightGrey);
        WriteText(MenuLine(lines, i));
        EndLine();
    }
    ParkCursor(1, static_cast<uint8_t>(CursorRow() + 1));
    list.parked = CurrentCursorCell();
    FollowHighlight(highlightRow);
}

// Waits for a mouse event or a waiting key. Every mouse event puts the
// highlight on the pointer's row; the highlight is clamped whether or not
// one came.
void WaitForEventOrKey(ListState& list) {
    for (;;) {
        PollMouseEvent(list.lastMouse);
        if (list.lastMouse.kind != EventNone) list.highlighted = static_cast<uint8_t>(list.lastMouse.row + 1);
        list.highlighted = ClampHighlight(list.highlighted, list.first, list.last);
        if (list.lastMouse.kind != EventNone || KeyWaiting()) return;
        IdleUntilInput();
    }
}

}  // namespace

uint8_t ChooseFromList(uint8_t first, uint8_t last, MenuLines lines) {
    ClearScreen();
    uint8_t result = 0;
    StartMouseEvents();
    ListState list{first, last, first, MouseEvent{}, CursorCell{}};
    uint8_t keyCode;
    do {
        DrawPass(list, lines);
        WaitForEventOrKey(list);
        keyCode = TakePassKeyCode(list.lastMouse, list.last);
        // Capital H and P move the highlight too: they share the codes of the
        // arrows' second halves, as the keyboard delivers them.
        if (keyCode == KeyUp) list.highlighted = HighlightAbove(list.highlighted, first, last);
        if (keyCode == KeyDown) list.highlighted = HighlightBelow(list.highlighted, first, last);
        if (keyCode == KeyEnter) result = list.highlighted;
        PauseMs(PassPauseMs);
    } while (keyCode != KeyEnter && keyCode != KeyEscape);
    MoveCursor(list.parked.column, list.parked.row);
    StopMouseEvents();
    return result;
}
