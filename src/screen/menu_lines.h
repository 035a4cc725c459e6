// MenuLines: the 20 lines that a selection list shows. Line 1 is the title
// or question, line 2 is empty, lines 3 and on are the choices. The main
// menu (driver/) and the record picker (records/) write them; the selection
// list (selection_list.h) takes a copy.
#pragma once

#include "platform/model/text.h"

constexpr int MenuLineCount = 20;

struct MenuLines {
    Text lines[MenuLineCount];
};

// Line `i`, 1-based (1..20).
inline Text& MenuLine(MenuLines& menu, int i) { return menu.lines[i - 1]; }
inline const Text& MenuLine(const MenuLines& menu, int i) { return menu.lines[i - 1]; }
