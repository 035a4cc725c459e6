// The compact list of names that the long list's window and a search's
// pages are read into; name_list.h describes the layout.
#include "screen/name_list.h"

void AddNameBytes(NameList& names, const uint8_t* chars, int length) {
    names.starts.push_back(static_cast<uint32_t>(names.bytes.size()));
    names.bytes.push_back(static_cast<uint8_t>(length));
    names.bytes.insert(names.bytes.end(), chars, chars + length);
}

void AddName(NameList& names, const Text& name) { AddNameBytes(names, name.chars, name.length); }

void ClearNames(NameList& names) {
    names.bytes.clear();
    names.starts.clear();
}

int NameCount(const NameList& names) { return static_cast<int>(names.starts.size()); }

Text NameAt(const NameList& names, int index) {
    const uint8_t* start = names.bytes.data() + names.starts[static_cast<size_t>(index)];
    return MakeTextFromBytes(start + 1, start[0]);
}
