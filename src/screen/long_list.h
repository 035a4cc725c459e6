// The long list: the selection list for more names than MenuLines holds.
// It keeps a question and an empty line on rows 1 and 2, a window of 18
// names on rows 3 to 20 that scrolls to keep the highlight in view, and the
// highlight's position ("19/40") on row 21, the find prompt on row 22 and
// the footer on row 25. Its passes are those of
// ChooseFromList (selection_list.h), which serves every list of 18 names or
// fewer. The window arithmetic is here as small free functions.
#pragma once

#include <cstdint>

#include "platform/model/text.h"
#include "screen/name_list.h"
#include "screen/name_search.h"

// Where a long list's names come from, so that it holds only the ones it
// shows: `readNames` replaces `names` with names `first` to `first + count - 1`
// (0-based, all within the list) or does not return. A search asks for up
// to `pageNames` at a time, through `findName` when the source has one (the
// index within those names of the first that contains the query, or -1),
// else through `readNames`.
struct LongListNames {
    int64_t count = 0;
    int pageNames = 1;
    void* source = nullptr;
    void (*readNames)(void* source, int64_t first, int count, NameList& names) = nullptr;
    int (*findName)(void* source, int64_t first, int count, const FoldedQuery& query) = nullptr;
};

constexpr int LongListFirstRow = 3;     // row of the window's first name
constexpr int LongListWindowRows = 18;  // names shown at a time
constexpr int LongListPositionRow = 21;
constexpr int LongListPromptRow = 22;  // the find prompt, under the position
constexpr int LongListFooterRow = 25;

// The window over `count` names: the first name shown and the highlighted
// one, both 0-based.
struct ListWindow {
    int64_t count = 0;
    int64_t top = 0;
    int64_t highlighted = 0;
};

// How many names the window shows: 18, or fewer when the list is shorter.
int ShownNameCount(const ListWindow& window);

// The window moved just as far as needed to show the highlighted name,
// never past either end of the list.
ListWindow ScrollToHighlight(ListWindow window);

// Up: the last name from the first, else the one before; Down: the first
// from the last, else the next. The window follows.
ListWindow MoveHighlightUp(ListWindow window);
ListWindow MoveHighlightDown(ListWindow window);

// The highlight moved by `names` (negative: towards the start), stopping at
// either end of the list without wrapping. The window follows.
ListWindow MoveHighlightBy(ListWindow window, int64_t names);

// The name under a 1-based screen row: the name shown there, the first name
// shown for a row above the window, the last shown for a row below it.
int64_t NameIndexAtRow(const ListWindow& window, int row);

// The window scrolled by `steps` names (negative: towards the start),
// clamped to the list, with the highlight pulled into it.
ListWindow ScrollWindowBy(ListWindow window, int steps);

// The text of row 21: the highlighted name's number and the count, "19/40".
Text PositionText(const ListWindow& window);

// Lets the user choose one of `names` under `question`, as ChooseFromList
// does, and find a name: `/` opens a prompt for a text to search forward
// for, `n` finds its next match. Returns the chosen name's index (0-based),
// or -1 after Esc.
int64_t ChooseFromLongList(const Text& question, const LongListNames& names);
// The same over names held in memory.
int64_t ChooseFromLongList(const Text& question, const NameList& names);
