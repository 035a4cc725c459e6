// The record picker, the first half of every viewer: lists the names of
// all records of a zvk file under a question, lets the user choose one and
// reads it again into the viewer's buffer. The sheets are the viewers'
// (viewers.h); the lists are selection_list.h and long_list.h.
#pragma once

#include <cstdint>

#include "platform/model/text.h"
#include "records/record_layouts.h"

// The lists of up to this many records are shown by ChooseFromList on
// MenuLines lines 3 to 20; longer ones by ChooseFromLongList.
constexpr int MaxShortListRecords = 18;

// The path of a record file: the current directory followed directly by
// `fileTail` (e.g. "\zvk\Decker.zvk"). A directory too long to leave room
// for the tail is named "." instead, so the path is never cut. The picker
// and the exports open their files by it, and their messages name it.
Text RecordPath(const Text& fileTail);

// The most records a list numbers: record numbers are 32 bits wide. A
// longer file is refused before it is listed, and --pack writes none.
constexpr uint64_t MaxListedRecords = uint64_t{1} << 32;

// Lists the file at the current directory followed by `fileTail` (e.g.
// "\zvk\Decker.zvk") in records of `layout` (its size and the width of the
// leading name), asks `question`, and reads the chosen record into `buffer`
// (at least `layout.size` bytes).
// Returns true when a record was chosen and read; false after Esc, or when
// the file holds no record (the visit then ends without a sheet). Either
// way the file is closed and the screen still shows the list. A failed file
// operation ends the program through StopOnRunError and never returns.
// Writes lines 1 to 20 of RunMenuLines (run_state.h) at most.
bool PickRecord(const Text& fileTail, const RecordLayout& layout, const Text& question, uint8_t* buffer);
