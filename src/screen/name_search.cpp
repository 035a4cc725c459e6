// The find prompt's editing, the case-folded match and the paging of a
// search through a long list. Nothing here draws or reads a file:
// long_list.cpp does both around these steps.
#include "screen/name_search.h"

#include <algorithm>
#include <array>
#include <string>

#include "screen/list_moves.h"

namespace {

// Capitals of code page 437 with their small letters; A to Z are counted.
struct CasePair {
    uint8_t capital;
    uint8_t small;
};

// clang-format off
constexpr CasePair AccentedCapitals[] = {
    {0x80, 0x87},  // C cedilla
    {0x8E, 0x84},  // A umlaut
    {0x8F, 0x86},  // A ring
    {0x90, 0x82},  // E acute
    {0x92, 0x91},  // AE
    {0x99, 0x94},  // O umlaut
    {0x9A, 0x81},  // U umlaut
    {0xA5, 0xA4},  // N tilde
};
// clang-format on

constexpr std::array<uint8_t, 256> MakeFoldTable() {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(c);
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<uint8_t>(c + 32);
    for (const CasePair& pair : AccentedCapitals) table[pair.capital] = pair.small;
    return table;
}

constexpr std::array<uint8_t, 256> FoldTable = MakeFoldTable();

bool PrintableInPrompt(uint8_t keyCode) { return keyCode >= 32 && keyCode != 127; }

}  // namespace

PromptStep TypeIntoPrompt(NamePrompt& prompt, uint8_t keyCode) {
    bool scanCode = prompt.afterExtended;
    prompt.afterExtended = keyCode == 0 && !scanCode;
    if (scanCode || keyCode == 0) return PromptStep::Editing;
    if (keyCode == KeyEnter) return PromptStep::Search;
    if (keyCode == KeyEscape) return PromptStep::Close;
    if (keyCode == KeyBackspace) {
        if (prompt.query.length > 0) --prompt.query.length;
    } else if (PrintableInPrompt(keyCode) && prompt.query.length < MaxSearchLength) {
        prompt.query.chars[prompt.query.length++] = keyCode;
    }
    return PromptStep::Editing;
}

uint8_t FoldCase(uint8_t c) { return FoldTable[c]; }

bool NameContains(const uint8_t* chars, int length, const Text& query) {
    return FoldedNameContains(chars, length, FoldQuery(query));
}

FoldedQuery FoldQuery(const Text& query) {
    FoldedQuery folded;
    folded.length = query.length;
    for (int i = 0; i < query.length; ++i) folded.chars[i] = FoldTable[query.chars[i]];
    return folded;
}

// The query's first character is looked for alone, and only where it
// stands is the rest compared: most names end the loop at the first test.
bool FoldedNameContains(const uint8_t* chars, int length, const FoldedQuery& query) {
    if (query.length == 0) return true;
    const uint8_t head = query.chars[0];
    for (int at = 0; at + query.length <= length; ++at) {
        if (FoldTable[chars[at]] != head) continue;
        int k = 1;
        while (k < query.length && FoldTable[chars[at + k]] == query.chars[k]) ++k;
        if (k == query.length) return true;
    }
    return false;
}

int FindStoredName(const uint8_t* first, int count, int stride, int capacity, const FoldedQuery& query) {
    const uint8_t* name = first;
    for (int i = 0; i < count; ++i, name += stride) {
        int length = std::min<int>(name[0], capacity);
        if (FoldedNameContains(name + 1, length, query)) return i;
    }
    return -1;
}

SearchRun StartSearch(int64_t count, int64_t from) {
    SearchRun run;
    run.count = count;
    run.next = count > 0 ? (from + 1) % count : 0;
    return run;
}

bool SearchFinished(const SearchRun& run) { return run.examined >= run.count; }

SearchPage NextSearchPage(const SearchRun& run, int pageNames) {
    int64_t left = std::min(run.count - run.examined, run.count - run.next);
    return SearchPage{run.next, static_cast<int>(std::clamp<int64_t>(left, 0, pageNames))};
}

int64_t ExamineSearchPage(SearchRun& run, const SearchPage& page, const NameList& names, const Text& query) {
    FoldedQuery folded = FoldQuery(query);
    for (int i = 0; i < page.count; ++i) {
        const uint8_t* name = names.bytes.data() + names.starts[static_cast<size_t>(i)];
        if (FoldedNameContains(name + 1, name[0], folded)) return FinishSearchPage(run, page, i);
    }
    return FinishSearchPage(run, page, -1);
}

int64_t FinishSearchPage(SearchRun& run, const SearchPage& page, int found) {
    int looked = found < 0 ? page.count : found + 1;
    run.examined += looked;
    run.next = (page.first + looked) % run.count;
    return found < 0 ? -1 : page.first + found;
}

Text SearchProgressText(const SearchRun& run) {
    int64_t percent = run.count > 0 ? run.examined * 100 / run.count : 100;
    return MakeText("searching " + std::to_string(percent) + "% (" + std::to_string(run.examined) + "/" +
                    std::to_string(run.count) + ")");
}
