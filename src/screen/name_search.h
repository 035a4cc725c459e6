// Finding a name in a long list: the one-line prompt's editing, the
// case-insensitive match over code page 437 letters, and the arithmetic of
// a search that runs forward from the highlighted name through the list in
// pages, wrapping once. long_list.cpp draws the prompt and feeds the pages;
// the names come from the list's reader.
#pragma once

#include <cstdint>

#include "platform/model/text.h"
#include "screen/name_list.h"

constexpr uint8_t KeyFind = '/';
constexpr uint8_t KeyFindNext = 'n';
constexpr uint8_t KeyBackspace = 8;
// Longest search text: the prompt's row holds "/" and this many characters.
constexpr int MaxSearchLength = 78;

// The prompt under the position row. `afterExtended` notes that the last
// key code was an extended key's 0, so that its scan code is not taken as
// a typed letter.
struct NamePrompt {
    bool open = false;
    Text query;
    bool afterExtended = false;
};

enum class PromptStep {
    Editing,  // the key edited the text, or did nothing
    Search,   // Enter: search for the text
    Close,    // Esc: close without moving
};

// Applies one key code to an open prompt: printable code page 437
// characters are added, Backspace takes the last one off, Enter searches,
// Esc closes; extended keys (0 and their scan code) are ignored.
PromptStep TypeIntoPrompt(NamePrompt& prompt, uint8_t keyCode);

// The lower-case form of a code page 437 character: A to Z and the accented
// capitals that have a small letter in the code page (Ä, Ö, Ü, Ç, É, Å, Æ, Ñ).
uint8_t FoldCase(uint8_t c);

// True when `query` occurs anywhere in the `length` characters at `chars`,
// case folded on both sides. The empty query occurs everywhere.
bool NameContains(const uint8_t* chars, int length, const Text& query);

// A query folded once, for matching many stored names without decoding
// them: the characters through FoldCase.
struct FoldedQuery {
    uint8_t chars[MaxTextLength] = {};
    int length = 0;
};

FoldedQuery FoldQuery(const Text& query);

// NameContains over stored bytes: `query` occurs in the `length` characters
// at `chars` once they are folded.
bool FoldedNameContains(const uint8_t* chars, int length, const FoldedQuery& query);

// The first of `count` stored names, `stride` bytes apart from `first`, that
// contains `query`: its index, or -1. Each name is a length byte (taken as at
// most `capacity`) and its characters, as a record's leading text is stored.
int FindStoredName(const uint8_t* first, int count, int stride, int capacity, const FoldedQuery& query);

// A search over `count` names that starts behind `from` and ends with `from`
// itself, so every name is looked at once and the highlighted one last.
struct SearchRun {
    int64_t count = 0;
    int64_t next = 0;      // the next name to look at
    int64_t examined = 0;  // names looked at so far
};

SearchRun StartSearch(int64_t count, int64_t from);
bool SearchFinished(const SearchRun& run);

// The next page of at most `pageNames` names: from `run.next` on, never
// across the end of the list (the wrap starts a new page) nor past the
// names still to be looked at.
struct SearchPage {
    int64_t first = 0;
    int count = 0;
};
SearchPage NextSearchPage(const SearchRun& run, int pageNames);

// Looks at the page's names (those of NextSearchPage, in `names`) and
// returns the index of the first that contains `query`, or -1; the run
// moves past the names looked at.
int64_t ExamineSearchPage(SearchRun& run, const SearchPage& page, const NameList& names, const Text& query);

// The run moved past a page whose name `found` (0-based within the page)
// matched, or past all of it when `found` is -1; returns the match's index
// in the list, or -1.
int64_t FinishSearchPage(SearchRun& run, const SearchPage& page, int found);

// How far a search got, for the prompt's row: "searching 12% (1200000/10000000)".
Text SearchProgressText(const SearchRun& run);
