// Text at the Windows calls: the program keeps paths, the command line and
// its output in UTF-8, and the wide (UTF-16) API takes and gives UTF-16.
// These two turn one into the other at the call; nothing else does.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16; a byte that is no part of valid UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
