// A sheet as data: the rows a viewer shows for one record, each a string of
// code page 437 bytes, so that the screen and the text export write the
// same rows. The rows of each kind are made in its viewer's file; this file
// owns the number layout they share and writing rows on the console.
#pragma once

#include <string>
#include <vector>

// Rows are strings rather than Texts: a threshold row ("-128 " and a name
// of 255 characters) can be longer than a Text holds.
using SheetRows = std::vector<std::string>;

// Sheet rows made again and again (the text export makes one sheet for
// every record) keep their strings' memory: a filler takes each row from
// NextSheetRow and ends with EndSheetRows, which drops the rows behind the
// last one it took. Both are inline: the text export calls them for every
// line it writes.
inline std::string& NextSheetRow(SheetRows& rows, size_t& used) {
    if (used == rows.size()) rows.emplace_back();
    std::string& row = rows[used++];
    row.clear();
    return row;
}
inline void EndSheetRows(SheetRows& rows, size_t used) { rows.resize(used); }

// `value` in signed decimal with `width - length` blanks in front when the
// width is larger than its length (the minus sign counts), as the console's
// WriteNumber writes it.
std::string NumberText(int value, int width);

// Writes each row with WriteText and ends it with EndLine, from the cursor
// on; rows longer than the screen wraps, and the bottom row scrolls.
void WriteSheetRows(const SheetRows& rows);
