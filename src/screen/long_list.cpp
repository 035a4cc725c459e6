// The long list's window arithmetic and its passes. A pass draws only the
// question, the 18 names in the window and the position, so a list of
// 100,000 names costs no more per pass than one of 19. The short list is
// selection_list.cpp; the names come from the record picker.
#include "screen/long_list.h"

#include <algorithm>
#include <string>

#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"
#include "platform/run/mouse_events.h"
#include "screen/list_moves.h"
#include "screen/list_pass.h"
#include "screen/screen_helpers.h"
#include "screen/selection_list.h"

void AddName(NameList& names, const Text& name) {
    names.starts.push_back(static_cast<uint32_t>(names.bytes.size()));
    names.bytes.push_back(name.length);
    names.bytes.insert(names.bytes.end(), name.chars, name.chars + name.length);
}

int NameCount(const NameList& names) { return static_cast<int>(names.starts.size()); }

Text NameAt(const NameList& names, int index) {
    const uint8_t* start = names.bytes.data() + names.starts[static_cast<size_t>(index)];
    return MakeTextFromBytes(start + 1, start[0]);
}

int ShownNameCount(const ListWindow& window) { return std::min(window.count, LongListWindowRows); }

ListWindow ScrollToHighlight(ListWindow window) {
    if (window.highlighted < window.top) window.top = window.highlighted;
    if (window.highlighted >= window.top + LongListWindowRows) window.top = window.highlighted - LongListWindowRows + 1;
    window.top = std::clamp(window.top, 0, std::max(0, window.count - LongListWindowRows));
    return window;
}

ListWindow MoveHighlightUp(ListWindow window) {
    window.highlighted = window.highlighted == 0 ? window.count - 1 : window.highlighted - 1;
    return ScrollToHighlight(window);
}

ListWindow MoveHighlightDown(ListWindow window) {
    window.highlighted = window.highlighted == window.count - 1 ? 0 : window.highlighted + 1;
    return ScrollToHighlight(window);
}

ListWindow MoveHighlightBy(ListWindow window, int names) {
    window.highlighted = std::clamp(window.highlighted + names, 0, window.count - 1);
    return ScrollToHighlight(window);
}

int NameIndexAtRow(const ListWindow& window, int row) {
    int offset = std::clamp(row - LongListFirstRow, 0, ShownNameCount(window) - 1);
    return window.top + offset;
}

ListWindow ScrollWindowBy(ListWindow window, int steps) {
    window.top = std::clamp(window.top + steps, 0, std::max(0, window.count - LongListWindowRows));
    window.highlighted = std::clamp(window.highlighted, window.top, window.top + ShownNameCount(window) - 1);
    return window;
}

Text PositionText(const ListWindow& window) {
    return MakeText(std::to_string(window.highlighted + 1) + "/" + std::to_string(window.count));
}

namespace {

constexpr int WheelNamesPerStep = 3;  // as far as a wheel notch scrolls most lists

struct LongListState {
    ListWindow window;
    MouseEvent lastMouse;
    uint8_t previousKeyCode;
};

// The paging keys of a long list, as the scan codes that follow an extended
// key's 0, and how far each moves the highlight.
struct PagingKey {
    uint8_t scanCode;
    int names;
};

// clang-format off
constexpr PagingKey PagingKeys[] = {
    {ScanPageUp,   -LongListWindowRows},
    {ScanPageDown,  LongListWindowRows},
    {ScanHome,     -1000000},
    {ScanEnd,       1000000},
};
// clang-format on

// PgUp, PgDn, Home and End count only as the second code of an extended
// key, so that a typed I, Q, G or O (the same codes) moves nothing.
void ApplyPagingKey(LongListState& list, uint8_t keyCode) {
    if (list.previousKeyCode != 0) return;
    for (const PagingKey& key : PagingKeys) {
        if (key.scanCode == keyCode) list.window = MoveHighlightBy(list.window, key.names);
    }
}

// The last row that holds a line of the list (question, empty line, names):
// a left click on it or above chooses, as on rows 1..last of a short list.
int LastListRow(const ListWindow& window) { return LongListFirstRow - 1 + ShownNameCount(window); }

// One line on its own row. A line is cut at the screen's width so that it
// never runs into the next row: each name keeps the row of the window that
// the pointer's row is matched against.
void DrawRow(int row, const Text& text, uint8_t colour) {
    MoveCursor(1, row);
    SetTextColour(colour);
    WriteText(MakeTextFromBytes(text.chars, text.length, ScreenColumns));
}

void DrawPass(const LongListState& list, const Text& question, const NameList& names) {
    ClearScreen();
    DrawPointerMark(list.lastMouse);
    DrawRow(1, question, ColourLightGrey);
    const ListWindow& window = list.window;
    for (int i = 0; i < ShownNameCount(window); ++i) {
        int index = window.top + i;
        DrawRow(LongListFirstRow + i, NameAt(names, index), index == window.highlighted ? ColourRed : ColourLightGrey);
    }
    DrawRow(LongListPositionRow, PositionText(window), ColourLightGrey);
    // As in the short list: one empty row between the last line and the parked cell.
    ParkCursor(1, LongListPositionRow + 2);
}

// Waits for a mouse event, a waiting key or a turn of the wheel. Every
// mouse event puts the highlight on the name under the pointer's row.
void WaitForEventOrKey(LongListState& list) {
    for (;;) {
        // The wheel scrolls first, so that a pointer that moved with it
        // highlights the name it stands on in the scrolled window.
        int wheelSteps = TakeWheelSteps();
        if (wheelSteps != 0) list.window = ScrollWindowBy(list.window, wheelSteps * WheelNamesPerStep);
        PollMouseEvent(list.lastMouse);
        if (wheelSteps != 0 && list.lastMouse.kind == EventNone) list.lastMouse = MoveAtPointer();
        if (list.lastMouse.kind != EventNone)
            list.window.highlighted = NameIndexAtRow(list.window, list.lastMouse.row + 1);
        if (list.lastMouse.kind != EventNone || wheelSteps != 0 || KeyWaiting()) return;
        IdleUntilInput();
    }
}

}  // namespace

int ChooseFromLongList(const Text& question, const NameList& names) {
    ClearScreen();
    int result = -1;
    StartMouseEvents();
    LongListState list{ListWindow{NameCount(names), 0, 0}, MouseEvent{}, ' '};
    uint8_t keyCode;
    do {
        DrawPass(list, question, names);
        WaitForEventOrKey(list);
        keyCode = TakePassKeyCode(list.lastMouse, LastListRow(list.window));
        // Capital H and P move the highlight too, as in the short list.
        if (keyCode == KeyUp) list.window = MoveHighlightUp(list.window);
        if (keyCode == KeyDown) list.window = MoveHighlightDown(list.window);
        ApplyPagingKey(list, keyCode);
        if (keyCode == KeyEnter) result = list.window.highlighted;
        list.previousKeyCode = keyCode;
        PauseMs(PassPauseMs);
    } while (keyCode != KeyEnter && keyCode != KeyEscape);
    StopMouseEvents();
    return result;
}
