// Storage of the whole-run variables declared in run_state.h.
#include "records/run_state.h"

MenuLines RunMenuLines;
uint8_t HostRecordBuffer[HostRecordSize];
uint8_t DeckRecordBuffer[DeckRecordSize];
uint8_t DeckerRecordBuffer[DeckerRecordSize];
