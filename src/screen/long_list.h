// The long list: the selection list for more names than MenuLines holds.
// It keeps a question and an empty line on rows 1 and 2, a window of 18
// names on rows 3 to 20 that scrolls to keep the highlight in view, and the
// highlight's position ("19/40") on row 21. Its passes are those of
// ChooseFromList (selection_list.h), which serves every list of 18 names or
// fewer. The window arithmetic is here as small free functions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/text.h"

// Names kept back to back, each as its length byte and characters, so that
// a long file's names cost their own length and not a whole Text each.
struct NameList {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> starts;  // where each name's length byte is
};

void AddName(NameList& names, const Text& name);
int NameCount(const NameList& names);
// Name `index` (0-based).
Text NameAt(const NameList& names, int index);

constexpr int LongListFirstRow = 3;     // row of the window's first name
constexpr int LongListWindowRows = 18;  // names shown at a time
constexpr int LongListPositionRow = 21;

// The window over `count` names: the first name shown and the highlighted
// one, both 0-based.
struct ListWindow {
    int count = 0;
    int top = 0;
    int highlighted = 0;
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
ListWindow MoveHighlightBy(ListWindow window, int names);

// The name under a 1-based screen row: the name shown there, the first name
// shown for a row above the window, the last shown for a row below it.
int NameIndexAtRow(const ListWindow& window, int row);

// The window scrolled by `steps` names (negative: towards the start),
// clamped to the list, with the highlight pulled into it.
ListWindow ScrollWindowBy(ListWindow window, int steps);

// The text of row 21: the highlighted name's number and the count, "19/40".
Text PositionText(const ListWindow& window);

// Lets the user choose one of `names` under `question`, as ChooseFromList
// does. Returns the chosen name's index (0-based), or -1 after Esc.
int ChooseFromLongList(const Text& question, const NameList& names);
