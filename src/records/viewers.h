// The three viewers behind the main menu's "View Hosts", "View Decks" and
// "View Decker": each picks a record (record_picker.h), writes its sheet on
// a cleared screen, parks the cursor one row below the last line end and
// waits for a key or a left click. Each lives in its own file.
#pragma once

#include "records/record_formats.h"
#include "records/sheet_rows.h"

void ShowHosts();
void ShowDecks();
void ShowDecker();

// The rows of each sheet, in order: what the screen shows and what the
// text export prints.
SheetRows HostSheetRows(const HostRecord& host);
SheetRows DeckSheetRows(const DeckRecord& deck);
SheetRows DeckerSheetRows(const DeckerRecord& decker);

// The same rows written into `rows` (NextSheetRow), for a caller that makes
// many sheets.
void FillHostSheetRows(const HostRecord& host, SheetRows& rows);
void FillDeckSheetRows(const DeckRecord& deck, SheetRows& rows);
void FillDeckerSheetRows(const DeckerRecord& decker, SheetRows& rows);

// Whether a host threshold / a deck slot gets a row on its sheet.
bool IsThresholdShown(int8_t threshold);
bool IsDeckSlotShown(const Text& valueName);

// The sheets alone, written from the cursor on with line ends (the viewers
// call them on a cleared screen).
void WriteHostSheet(const HostRecord& host);
void WriteDeckSheet(const DeckRecord& deck);
void WriteDeckerSheet(const DeckerRecord& decker);
