// The long list's window arithmetic and its passes. A pass draws only the
// question, the 18 names in the window and the position, and asks for names
// only when the window moves, so a list of 10^8 names costs no more per pass
// than one of 19. The short list is selection_list.cpp; the names come from
// the record picker's reader; the find prompt's rules are name_search.cpp.
#include "screen/long_list.h"

#include <algorithm>
#include <deque>
#include <string>

#include "platform/model/console.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"
#include "platform/run/key_reading.h"
#include "platform/run/mouse_events.h"
#include "screen/list_moves.h"
#include "screen/list_pass.h"
#include "screen/name_search.h"
#include "screen/screen_helpers.h"
#include "screen/selection_list.h"

int ShownNameCount(const ListWindow& window) {
    return static_cast<int>(std::min<int64_t>(window.count, LongListWindowRows));
}

ListWindow ScrollToHighlight(ListWindow window) {
    if (window.highlighted < window.top) window.top = window.highlighted;
    if (window.highlighted >= window.top + LongListWindowRows) window.top = window.highlighted - LongListWindowRows + 1;
    window.top = std::clamp<int64_t>(window.top, 0, std::max<int64_t>(0, window.count - LongListWindowRows));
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

ListWindow MoveHighlightBy(ListWindow window, int64_t names) {
    window.highlighted = std::clamp<int64_t>(window.highlighted + names, 0, window.count - 1);
    return ScrollToHighlight(window);
}

int64_t NameIndexAtRow(const ListWindow& window, int row) {
    int offset = std::clamp(row - LongListFirstRow, 0, ShownNameCount(window) - 1);
    return window.top + offset;
}

ListWindow ScrollWindowBy(ListWindow window, int steps) {
    window.top = std::clamp<int64_t>(window.top + steps, 0, std::max<int64_t>(0, window.count - LongListWindowRows));
    window.highlighted = std::clamp<int64_t>(window.highlighted, window.top, window.top + ShownNameCount(window) - 1);
    return window;
}

Text PositionText(const ListWindow& window) {
    return MakeText(std::to_string(window.highlighted + 1) + "/" + std::to_string(window.count));
}

namespace {

constexpr int WheelNamesPerStep = 3;  // as far as a wheel notch scrolls most lists
constexpr int ProgressEveryMs = 100;  // how often a running search shows how far it got
const char* const FooterText = "/ find";
const char* const NotFoundText = "  not found";

struct LongListState {
    ListWindow window;
    MouseEvent lastMouse;
    uint8_t previousKeyCode = ' ';
    NamePrompt prompt;
    Text lastQuery;                // the text that `n` searches for again
    Text promptNote;               // the prompt's row after a failed search, until the next key
    NameList shown;                // the names of the window, read when it moves
    std::deque<uint8_t> heldKeys;  // typed during a search, taken by the passes after it
    int64_t shownTop = -1;         // the first of them, -1 before the first read
    CursorCell parked;             // where ParkCursor left the cursor
    bool done = false;
    int64_t result = -1;
};

// The paging keys of a long list, as the scan codes that follow an extended
// key's 0, and how far each moves the highlight.
struct PagingKey {
    uint8_t scanCode;
    int64_t names;
};

// clang-format off
constexpr PagingKey PagingKeys[] = {
    {ScanPageUp,   -LongListWindowRows},
    {ScanPageDown,  LongListWindowRows},
    {ScanHome,     -(int64_t{1} << 40)},
    {ScanEnd,        int64_t{1} << 40},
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

// Reads the window's names when the window has moved since the last read,
// so a pass that only redraws reads nothing.
void ReadShownNames(LongListState& list, const LongListNames& names) {
    if (list.shownTop == list.window.top && NameCount(list.shown) == ShownNameCount(list.window)) return;
    names.readNames(names.source, list.window.top, ShownNameCount(list.window), list.shown);
    list.shownTop = list.window.top;
}

// "/" and the text typed so far, then a note ("not found") or how far a
// running search got.
Text PromptRowText(const LongListState& list, const Text& note) {
    return JoinTexts(JoinTexts(MakeText("/"), list.prompt.query), note);
}

void DrawPass(LongListState& list, const Text& question, const LongListNames& names) {
    ReadShownNames(list, names);
    ClearScreen();
    DrawPointerMark(list.lastMouse);
    DrawRow(1, question, ColourLightGrey);
    const ListWindow& window = list.window;
    for (int i = 0; i < ShownNameCount(window); ++i) {
        int64_t index = window.top + i;
        DrawRow(LongListFirstRow + i, NameAt(list.shown, i), index == window.highlighted ? ColourRed : ColourLightGrey);
    }
    DrawRow(LongListPositionRow, PositionText(window), ColourLightGrey);
    DrawRow(LongListFooterRow, MakeText(FooterText), ColourLightGrey);
    if (list.prompt.open) {
        DrawRow(LongListPromptRow, PromptRowText(list, Text{}), ColourLightGrey);
        // The cursor stands behind the typed text, where the next letter goes.
        ParkCursor(static_cast<uint8_t>(2 + list.prompt.query.length), LongListPromptRow);
        list.parked = CurrentCursorCell();
        return;
    }
    if (list.promptNote.length > 0) DrawRow(LongListPromptRow, list.promptNote, ColourLightGrey);
    // As in the short list: one empty row between the last line and the parked cell.
    ParkCursor(1, LongListPositionRow + 2);
    list.parked = CurrentCursorCell();
    FollowHighlight(LongListFirstRow + static_cast<int>(window.highlighted - window.top));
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
        if (list.lastMouse.kind != EventNone || wheelSteps != 0 || KeyWaiting() || !list.heldKeys.empty()) return;
        IdleUntilInput();
    }
}

// As many keys as the keyboard buffer holds may wait for the passes after a
// search; more are dropped, as a full buffer drops them.
constexpr size_t MaxHeldKeys = 15;

// Takes in what the terminal sent meanwhile (a break ends the program
// there) and tells whether Esc was typed. Other keys are held for the
// passes after the search, so that typing ahead loses nothing.
bool EscapeTypedDuringSearch(LongListState& list) {
    PumpInput(0);
    bool escape = false;
    while (KeyWaiting()) {
        uint8_t keyCode = ReadKeyCode();
        if (keyCode == KeyEscape && (list.heldKeys.empty() || list.heldKeys.back() != 0)) {
            escape = true;
        } else if (list.heldKeys.size() < MaxHeldKeys) {
            list.heldKeys.push_back(keyCode);
        }
    }
    return escape;
}

// The pass's key code: a key held from a search comes before the keyboard.
uint8_t TakeLongListKeyCode(LongListState& list) {
    int lastRow = LastListRow(list.window);
    if (list.heldKeys.empty() || (list.lastMouse.buttons == LeftButton && list.lastMouse.row + 1 <= lastRow))
        return TakePassKeyCode(list.lastMouse, lastRow);
    uint8_t keyCode = list.heldKeys.front();
    list.heldKeys.pop_front();
    return keyCode;
}

void ShowSearchProgress(LongListState& list, const SearchRun& run) {
    Text row = PromptRowText(list, JoinTexts(MakeText("  "), SearchProgressText(run)));
    // Blanks to the end of the row, so a shorter figure leaves nothing behind;
    // the last column stays free, as a write into it would wrap.
    while (row.length < ScreenColumns - 1) row.chars[row.length++] = ' ';
    DrawRow(LongListPromptRow, row, ColourLightGrey);
    SetTextColour(ColourLightGrey);
    PauseMs(0);  // shows the model
}

enum class SearchOutcome { Found, NotFound, Stopped };

// Searches forward from the highlighted name for `query`, a page of names
// at a time; between pages it takes in input, so that Esc stops the search
// and a break ends the program within a page's time. Found: the highlight
// moves to the match.
SearchOutcome SearchNames(LongListState& list, const LongListNames& names, const Text& query) {
    list.prompt.query = query;
    SearchRun run = StartSearch(list.window.count, list.window.highlighted);
    NameList page;
    const FoldedQuery folded = FoldQuery(query);
    int64_t lastShown = WaitClockMs();
    while (!SearchFinished(run)) {
        SearchPage span = NextSearchPage(run, names.pageNames);
        int64_t found = -1;
        if (names.findName != nullptr) {
            found = FinishSearchPage(run, span, names.findName(names.source, span.first, span.count, folded));
        } else {
            names.readNames(names.source, span.first, span.count, page);
            found = ExamineSearchPage(run, span, page, query);
        }
        if (found >= 0) {
            list.window.highlighted = found;
            list.window = ScrollToHighlight(list.window);
            return SearchOutcome::Found;
        }
        if (EscapeTypedDuringSearch(list)) return SearchOutcome::Stopped;
        if (WaitClockMs() - lastShown >= ProgressEveryMs) {
            ShowSearchProgress(list, run);
            lastShown = WaitClockMs();
        }
    }
    return SearchOutcome::NotFound;
}

// A search's end on the screen: the prompt closes whatever the outcome, so
// the next key acts on the list again. No match leaves "/text  not found"
// on the prompt's row until that key, as pagers do; `n` then searches again.
// A stopped search moves nothing.
void ShowSearchOutcome(LongListState& list, SearchOutcome outcome) {
    list.prompt.open = false;
    if (outcome == SearchOutcome::NotFound) list.promptNote = PromptRowText(list, MakeText(NotFoundText));
}

void ApplyPromptKey(LongListState& list, const LongListNames& names, uint8_t keyCode) {
    list.promptNote = Text{};
    switch (TypeIntoPrompt(list.prompt, keyCode)) {
        case PromptStep::Editing: break;
        case PromptStep::Close: list.prompt.open = false; break;
        case PromptStep::Search:
            if (list.prompt.query.length == 0) {
                list.prompt.open = false;
                break;
            }
            list.lastQuery = list.prompt.query;
            ShowSearchOutcome(list, SearchNames(list, names, list.prompt.query));
            break;
    }
}

// Keys outside the prompt: the moves of every list, the paging keys, and
// the two that find.
void ApplyListKey(LongListState& list, const LongListNames& names, uint8_t keyCode) {
    list.promptNote = Text{};
    // Capital H and P move the highlight too, as in the short list.
    if (keyCode == KeyUp) list.window = MoveHighlightUp(list.window);
    if (keyCode == KeyDown) list.window = MoveHighlightDown(list.window);
    ApplyPagingKey(list, keyCode);
    if (keyCode == KeyFind && list.previousKeyCode != 0) list.prompt = NamePrompt{true, Text{}, false};
    if (keyCode == KeyFindNext && list.previousKeyCode != 0 && list.lastQuery.length > 0)
        ShowSearchOutcome(list, SearchNames(list, names, list.lastQuery));
    if (keyCode == KeyEnter) list.result = list.window.highlighted;
    list.done = keyCode == KeyEnter || keyCode == KeyEscape;
}

void ReadNamesInMemory(void* source, int64_t first, int count, NameList& names) {
    const NameList& all = *static_cast<const NameList*>(source);
    ClearNames(names);
    for (int i = 0; i < count; ++i) AddName(names, NameAt(all, static_cast<int>(first + i)));
}

}  // namespace

int64_t ChooseFromLongList(const Text& question, const LongListNames& names) {
    ClearScreen();
    StartMouseEvents();
    LongListState list;
    list.window = ListWindow{names.count, 0, 0};
    do {
        DrawPass(list, question, names);
        WaitForEventOrKey(list);
        bool clicked = list.lastMouse.buttons == LeftButton && list.lastMouse.row + 1 <= LastListRow(list.window);
        uint8_t keyCode = TakeLongListKeyCode(list);
        // A click chooses even while the prompt is open; typed keys go to it.
        if (list.prompt.open && !clicked) {
            ApplyPromptKey(list, names, keyCode);
        } else {
            ApplyListKey(list, names, keyCode);
        }
        list.previousKeyCode = keyCode;
        PauseMs(PassPauseMs);
    } while (!list.done);
    MoveCursor(list.parked.column, list.parked.row);
    StopMouseEvents();
    return list.result;
}

int64_t ChooseFromLongList(const Text& question, const NameList& names) {
    LongListNames source{NameCount(names), 4096, const_cast<NameList*>(&names), ReadNamesInMemory};
    return ChooseFromLongList(question, source);
}
