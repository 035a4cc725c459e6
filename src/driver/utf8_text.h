// Code page 437 text turned into UTF-8 for standard output, through the
// console's glyph table (platform/cp437.h), and the case-insensitive match
// of a record's name against a name typed on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/model/text.h"

// Each byte as the glyph the screen shows for it, in UTF-8.
std::string Utf8FromCp437(std::string_view bytes);
void AppendUtf8FromCp437(std::string& out, std::string_view bytes);

// True when the record name (code page 437) and `typed` (UTF-8) are the
// same text once both are decoded and their letters folded to lower case.
bool NamesMatchIgnoringCase(const Text& recordName, std::string_view typed);

// The code page 437 bytes whose glyphs `utf8` spells, U+0000 as byte 0 (so
// that Utf8FromCp437 with byte 0 as U+0000 is undone byte for byte); or,
// when a character has no byte, nothing, with that character in `missing`.
// Broken UTF-8 gives U+FFFD as the missing character.
std::optional<std::string> Cp437FromGlyphs(std::string_view utf8, char32_t& missing);
