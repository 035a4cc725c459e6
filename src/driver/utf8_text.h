// Code page 437 text turned into UTF-8 for standard output, through the
// console's glyph table (platform/cp437.h), and the case-insensitive match
// of a record's name against a name typed on the command line.
#pragma once

#include <string>
#include <string_view>

#include "platform/model/text.h"

// Each byte as the glyph the screen shows for it, in UTF-8.
std::string Utf8FromCp437(std::string_view bytes);

// True when the record name (code page 437) and `typed` (UTF-8) are the
// same text once both are decoded and their letters folded to lower case.
bool NamesMatchIgnoringCase(const Text& recordName, std::string_view typed);
