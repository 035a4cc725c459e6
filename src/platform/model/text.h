// Text: the length-prefixed string of code page 437 characters that every
// screen line, record name and label is made of. Storing keeps the first
// characters that fit; comparing is exact and case-sensitive. The console
// (console.h) writes texts; the record layouts (records/) decode them.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int MaxTextLength = 255;

struct Text {
    uint8_t length = 0;
    uint8_t chars[MaxTextLength] = {};
};

// A text holding the first 255 bytes of `s`, taken as code page 437 bytes.
Text MakeText(std::string_view s);

// A text holding at most `capacity` of the `count` bytes at `bytes`.
Text MakeTextFromBytes(const uint8_t* bytes, int count, int capacity = MaxTextLength);

// The characters of `t` as a view of bytes (no copy).
std::string_view TextView(const Text& t);

// `a` followed by `b`, keeping the first 255 characters.
Text JoinTexts(const Text& a, const Text& b);

// True when both texts hold exactly the same characters.
bool TextsEqual(const Text& a, const Text& b);
bool TextsEqual(const Text& a, std::string_view b);
