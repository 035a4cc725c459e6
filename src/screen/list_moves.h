// The arithmetic of a selection list's highlight: clamping it to the
// choosable lines and moving it up or down with wrap-around, and the key
// codes that move and choose. selection_list.cpp draws; this file only counts.
#pragma once

#include <cstdint>

constexpr uint8_t KeyUp = 72;    // second code of the Up arrow, or a capital H
constexpr uint8_t KeyDown = 80;  // second code of the Down arrow, or a capital P
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEscape = 27;

// Raised to `first` when below it, then lowered to `last` when above it.
inline uint8_t ClampHighlight(uint8_t line, uint8_t first, uint8_t last) {
    if (line < first) line = first;
    if (line > last) line = last;
    return line;
}

// Up: `last` from `first`, else one less.
inline uint8_t HighlightAbove(uint8_t line, uint8_t first, uint8_t last) {
    return line == first ? last : static_cast<uint8_t>(line - 1);
}

// Down: `first` from `last`, else one more.
inline uint8_t HighlightBelow(uint8_t line, uint8_t first, uint8_t last) {
    return line == last ? first : static_cast<uint8_t>(line + 1);
}
