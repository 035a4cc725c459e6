// The record files that the command-line tests run the program on, shared
// by the tests of the Linux build (command_line_run_test.cpp) and those that
// hold the Windows build's exports against it (tests/wine).
#pragma once

#include <string>

#include "record_makers.h"
#include "zvk_writer/zvk_writer.h"

inline ZvkContents TwoDeckers() {
    return {{}, {}, {MakeDecker(Cp437FromUtf8("Kröte"), -128), MakeDecker("Zahnrad", 3)}};
}

// The records for the round trip: code page 437 names, negative and edge
// ratings, every slot different, and slots the sheets skip.
inline ZvkContents RoundTripContents() {
    ZvkContents contents;
    HostRecord host;
    host.name = Cp437Text("Stadtwerke Düsseldorf ÄÖÜß");
    host.security = -128;
    host.access = 127;
    host.control = -1;
    host.files = 0;
    host.index = 5;
    for (int i = 0; i < HostThresholdCount; ++i) {
        host.thresholds[i] = static_cast<int8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 127 - i : -i * 4);
        host.thresholdNames[i] = Cp437Text("Schwelle " + std::to_string(i + 1) + (i % 2 ? " ü" : ""));
    }
    host.thresholdNames[29] = MakeText(std::string(255, 'z'));
    contents.hosts = {host, HostRecord{}};
    DeckRecord deck;
    deck.type = Cp437Text("Fairlight Überflieger");
    deck.mpcp = 12;
    deck.bod = -128;
    deck.evasion = 127;
    deck.masking = -7;
    deck.sensor = 0;
    for (int i = 0; i < DeckValueCount; ++i) {
        deck.values[i] = static_cast<int8_t>(100 - 7 * i);
        deck.valueNames[i] = Cp437Text(i % 4 == 0 ? "x" : "Wert " + std::to_string(i + 1) + " é");
    }
    deck.valueNames[1] = MakeText("Computerfertigkeit des Deckers");
    contents.decks = {deck};
    contents.deckers = {MakeDecker(Cp437FromUtf8("Kröte"), -128), MakeDecker("", 0),
                        MakeDecker(std::string(127, 'n'), 127)};
    return contents;
}
