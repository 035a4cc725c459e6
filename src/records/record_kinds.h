// The three kinds of record (hosts, decks, deckers) and, for each, the word
// a command line names it by, its file below the data folder and its record
// layout. The viewers, the command line and the exports all take them from
// this table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "records/record_formats.h"

enum class RecordKind { Hosts, Decks, Deckers };

struct RecordKindEntry {
    RecordKind kind;
    const char* word;      // as written on the command line
    const char* fileTail;  // joined to the current directory, as the viewers do
    RecordLayout layout;
};

// clang-format off
constexpr RecordKindEntry RecordKinds[] = {
    {RecordKind::Hosts,   "hosts",   "\\zvk\\Hosts.zvk",  HostLayout.record},
    {RecordKind::Decks,   "decks",   "\\zvk\\Decks.zvk",  DeckLayout.record},
    {RecordKind::Deckers, "deckers", "\\zvk\\Decker.zvk", DeckerLayout.record},
};
// clang-format on

// The kind a command-line word names, exactly and in lower case.
inline std::optional<RecordKind> RecordKindNamed(std::string_view word) {
    for (const RecordKindEntry& entry : RecordKinds) {
        if (word == entry.word) return entry.kind;
    }
    return std::nullopt;
}

inline const RecordKindEntry& RecordKindOf(RecordKind kind) {
    for (const RecordKindEntry& entry : RecordKinds) {
        if (entry.kind == kind) return entry;
    }
    return RecordKinds[0];
}
