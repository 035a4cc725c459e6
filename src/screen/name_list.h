// NameList: names kept back to back as their length bytes and characters,
// so that many names cost their own length and not a whole Text each. The
// long list's window and a search's page hold their names so.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/text.h"

struct NameList {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> starts;  // where each name's length byte is
};

void AddName(NameList& names, const Text& name);
void AddNameBytes(NameList& names, const uint8_t* chars, int length);
void ClearNames(NameList& names);
int NameCount(const NameList& names);
// Name `index` (0-based).
Text NameAt(const NameList& names, int index);
