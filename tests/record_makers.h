// Small makers of records for the tests, unit and end-to-end alike: a
// decker, and a deck with fixed ratings and the values a test asks for.
// Texts are code page 437 bytes as they stand in a file; Cp437FromUtf8
// (zvk_writer.h) gives them from UTF-8. The bytes of a file come from
// tools/zvk_writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zvk_writer/zvk_writer.h"

inline DeckerRecord MakeDecker(std::string_view name, int skill) {
    DeckerRecord decker;
    decker.name = MakeText(name);
    decker.computerSkill = static_cast<int8_t>(skill);
    return decker;
}

// One of a deck's named values, its name in code page 437.
struct NamedValue {
    int value;
    std::string name;
};

// A deck of type `type`, ratings MPCP 8, Bod -3, Evasion 127, Masking -128,
// Sensor 0 (the ends of the range and zero), and every value slot unused
// ("x") but for `values`, from slot 1 on.
inline DeckRecord MakeDeck(std::string_view type, const std::vector<NamedValue>& values) {
    DeckRecord deck;
    deck.type = MakeText(type);
    deck.mpcp = 8;
    deck.bod = -3;
    deck.evasion = 127;
    deck.masking = -128;
    deck.sensor = 0;
    for (Text& name : deck.valueNames) name = MakeText("x");
    for (size_t i = 0; i < values.size(); ++i) {
        deck.values[i] = static_cast<int8_t>(values[i].value);
        deck.valueNames[i] = MakeText(values[i].name);
    }
    return deck;
}
