// The variables that live for the whole run: the MenuLines that the main
// menu and the record picker fill, and one buffer for each record type,
// each filled only by its own viewer's PickRecord. The main menu's choice
// belongs to the driver (driver/).
#pragma once

#include <cstdint>

#include "records/record_formats.h"
#include "screen/menu_lines.h"

extern MenuLines RunMenuLines;

// The file bytes of the record last picked by each viewer.
extern uint8_t HostRecordBuffer[HostRecordSize];
extern uint8_t DeckRecordBuffer[DeckRecordSize];
extern uint8_t DeckerRecordBuffer[DeckerRecordSize];
