// Finding a name: the case fold and match on their own, the paging of a
// search with its one wrap, and whole searches in a long list of a real
// file driven by scripted keys.
#include "screen/name_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "record_files_fixture.h"
#include "records/record_picker.h"
#include "records/run_state.h"

namespace {

// Keys as the bytes a terminal sends. Esc is also the first byte of Down and End, so each of those
// sequences stays whole in one string and is scripted as a single step, while a bare Esc gets a
// step of its own or ends one.
const std::string Down = "\x1b[B";
const std::string End = "\x1b[F";
const std::string Enter = "\r";
const std::string Esc = "\x1b";
const std::string Backspace = "\x7f";

// The query goes to NameContains as written, without FoldQuery. The rows with capitals in the
// query, such as RAD against Zahnrad, therefore also check that the query's own case is ignored,
// not just the name's.
bool Contains(std::string_view name, std::string_view query) {
    Text text = MakeText(query);
    return NameContains(reinterpret_cast<const uint8_t*>(name.data()), static_cast<int>(name.size()), text);
}

TEST(NameSearchMatchTest, MatchesIgnoreCaseOfCodePage437Letters) {
    struct Case {
        const char* name;
        const char* query;
        bool expected;
    } cases[] = {
        {"Zahnrad", "zahn", true},
        {"Zahnrad", "RAD", true},
        {"Kr\x94te", "KR\x99TE", true},  // ö found by Ö
        {"\x8E"
         "pfel",
         "\x84pfel", true},                    // Ä found by ä
        {"M\x9Aller", "m\x81ller", true},      // Ü and ü
        {"Fran\x87ois", "FRAN\x80OIS", true},  // ç and Ç
        {"Gro\xE1", "GROSS", false},           // ß has no capital to fold
        {"Kr\x94te", "krote", false},          // an umlaut is not its base letter
        {"Zahnrad", "Zahnrad!", false},
        {"", "a", false},
        {"", "", true},
        {"abc", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.query);
        EXPECT_EQ(Contains(c.name, c.query), c.expected);
    }
}

// Names matched where they lie in records of a fixed size: the length
// byte taken as at most the capacity, so characters behind the field (the
// next field's bytes) never match, and the first matching record wins.
TEST(NameSearchMatchTest, StoredNamesMatchWithinTheirFieldOnly) {
    constexpr int Stride = 8;
    // The field is one length byte and 5 characters. A length byte of 0xFF counts as 5, so of
    // "abcdeZZ" just "abcde" is the name: "eZ" would need the first byte behind the field and
    // gives -1.
    constexpr int Capacity = 5;  // a field of 6 bytes, then 2 bytes of other fields
    // Appends each field and pads with zeros, so every record takes exactly Stride bytes: "\x03"
    // "abc" is 4 bytes and gets 4 more. A "\x00" literal arrives as an empty view, because the
    // view's length stops at the first zero byte, and the padding then supplies its zero length
    // byte. The length byte is a literal of its own because a hex escape swallows every hex digit
    // after it, and "\x03abc" would be read as one character.
    auto records = [](std::initializer_list<std::string_view> fields) {
        std::vector<uint8_t> bytes;
        for (std::string_view field : fields) {
            bytes.insert(bytes.end(), field.begin(), field.end());
            bytes.resize(bytes.size() + Stride - field.size(), 0);
        }
        return bytes;
    };
    struct Case {
        const char* label;
        std::vector<uint8_t> records;
        const char* query;
        // Index of the first matching record, counted from 0, or -1 when none matches.
        int expected;
    } cases[] = {
        {"first match wins",
         records({"\x03"
                  "abc",
                  "\x03"
                  "ABC",
                  "\x03"
                  "abc"}),
         "b", 0},
        {"folded umlaut",
         records({"\x02"
                  "xy",
                  "\x03"
                  "Kr\x94"}),
         "KR\x99", 1},
        {"over-long length cut at the capacity",
         records({"\xFF"
                  "abcdeZZ"}),
         "eZ", -1},
        {"full field matches at its end",
         records({"\x05"
                  "abcde"}),
         "de", 0},
        {"length byte ends the name",
         records({"\x02"
                  "ab"
                  "cd"}),
         "c", -1},
        {"none",
         records({"\x01"
                  "a",
                  "\x00"}),
         "q", -1},
        {"empty query in an empty name", records({"\x00"}), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int count = static_cast<int>(c.records.size()) / Stride;
        // Unlike NameContains above, FindStoredName is handed a query that has already been
        // through FoldQuery, so one fold serves all the records it looks at. In the umlaut row
        // KR\x99 is folded first, "xy" fails, and record 1 with Kr\x94 matches.
        EXPECT_EQ(FindStoredName(c.records.data(), count, Stride, Capacity, FoldQuery(MakeText(c.query))), c.expected);
    }
}

TEST(NameSearchMatchTest, FoldLeavesEverythingButCapitalsAlone) {
    // The counter is an int because a uint8_t could never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        uint8_t folded = FoldCase(static_cast<uint8_t>(c));
        // Folding twice must equal folding once, otherwise a name and a query folded a different
        // number of times could miss each other. From 0x80 up this is the one check made here,
        // since capitals such as 0x8E lie among those bytes and do change.
        EXPECT_EQ(FoldCase(folded), folded);
        if (c < 'A' || (c > 'Z' && c < 0x80)) {
            EXPECT_EQ(folded, c);
        }
    }
}

// A run over `count` names with pages of `pageNames`: the pages it asks for.
std::string Pages(int64_t count, int64_t from, int pageNames) {
    // The search starts behind the highlighted name `from`, wraps once and looks at `from` last.
    // Every name is "x", which cannot contain the longer query, so no match cuts the run short and
    // the whole paging shows as "first+count " for each page.
    SearchRun run = StartSearch(count, from);
    std::string pages;
    NameList page;
    while (!SearchFinished(run)) {
        SearchPage span = NextSearchPage(run, pageNames);
        // The page list is reused, so it is emptied first and then holds exactly span.count names,
        // the number the run asked for.
        ClearNames(page);
        for (int i = 0; i < span.count; ++i) AddName(page, MakeText("x"));
        ExamineSearchPage(run, span, page, MakeText("no such name"));
        pages += std::to_string(span.first) + "+" + std::to_string(span.count) + " ";
    }
    return pages;
}

TEST(NameSearchRunTest, PagesCoverEveryNameOnceEndingWithTheHighlighted) {
    struct Case {
        const char* name;
        int64_t count;
        int64_t from;
        int pageNames;
        // A page never reaches across the wrap. With 10 names, 5 highlighted and 3 a page, the run
        // takes 6 to 8, then 9 alone, then 0 to 2, and ends with 3 to 5, where 5 is the
        // highlighted name itself. From the last name nothing lies behind, so the first page
        // already starts at 0.
        const char* pages;
    } cases[] = {
        {"from the first", 10, 0, 4, "1+4 5+4 9+1 0+1 "},
        {"from the middle the wrap starts a page", 10, 5, 3, "6+3 9+1 0+3 3+3 "},
        {"from the last, no wrap needed", 10, 9, 4, "0+4 4+4 8+2 "},
        {"one page holds them all", 19, 3, 1000, "4+15 0+4 "},
        {"a single name is looked at once", 1, 0, 8, "0+1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pages(c.count, c.from, c.pageNames), c.pages);
    }
}

TEST(NameSearchRunTest, ProgressSaysHowFarItGot) {
    // The first value is the total and the third the names examined so far: 2500000 of 10000000
    // gives 25%.
    SearchRun run{10000000, 0, 2500000};
    EXPECT_EQ(TextView(SearchProgressText(run)), "searching 25% (2500000/10000000)");
}

TEST(NamePromptTest, TypedKeysEditTheText) {
    struct Case {
        const char* name;
        // Bytes as the prompt receives them: 8 is backspace, 13 Enter, 27 Esc. An extended key
        // comes as 0 and a second byte, and 72 and 80 are also the codes of H and P. The prompt
        // has to remember the 0 from one call to the next, or {'a', 0, 72, 0, 80, 'b'} would give
        // "aHPb".
        std::vector<uint8_t> keys;
        const char* text;
        PromptStep last;
    } cases[] = {
        {"letters, H and P included", {'H', 'a', 'P'}, "HaP", PromptStep::Editing},
        {"backspace takes the last off", {'a', 'b', 8, 'c'}, "ac", PromptStep::Editing},
        {"backspace on nothing", {8, 8, 'x'}, "x", PromptStep::Editing},
        {"an extended key types nothing", {'a', 0, 72, 0, 80, 'b'}, "ab", PromptStep::Editing},
        {"code page 437 letters", {0x8E, 0xE1}, "\x8E\xE1", PromptStep::Editing},
        {"enter searches", {'z', 13}, "z", PromptStep::Search},
        {"esc closes", {'z', 27}, "z", PromptStep::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamePrompt prompt{true, Text{}, false};
        // Holds the answer to the last key alone. Enter and Esc report Search or Close but leave
        // the typed "z" in the query.
        PromptStep step = PromptStep::Editing;
        for (uint8_t key : c.keys) step = TypeIntoPrompt(prompt, key);
        EXPECT_EQ(TextView(prompt.query), c.text);
        EXPECT_EQ(step, c.last);
    }
    // Keys beyond the limit are dropped and the text stays at MaxSearchLength. The 100 keys must
    // outnumber that limit for this to test anything, so raise them if the limit grows.
    NamePrompt full{true, Text{}, false};
    for (int i = 0; i < 100; ++i) TypeIntoPrompt(full, 'x');
    EXPECT_EQ(full.query.length, MaxSearchLength);
}

class LongListSearchTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ResetScriptedTerminal();
        // 40 deckers, skill = record number: the name tells where a match is.
        std::vector<std::string> names = NumberedNames("Decker", 40);
        // Names are stored in code page 437 while the scripted keys below are UTF-8: \x9A here is
        // found by typing \xC3\xBC, so those rows cover the conversion as well as the fold. The
        // replaced records 0, 10, 20 and 39 are the numbers the expected results refer to.
        names[0] =
            "\x8E"
            "pfel Anna";
        names[10] = "PH-Wert";
        names[20] =
            "Mitte M\x9A"
            "LLER";
        names[39] = "Zora am Ende";
        WriteZvkFile("Decker.zvk", DeckerFileBytes(names));
    }

    // The record chosen at the end of `steps` (150 ms apart), or -1.
    int PickAfter(const std::vector<std::string>& steps) {
        // All keys are queued before the list opens. If they run out while it still waits,
        // ScriptExhausted passes through to the caller, which is why it is not caught here.
        for (const std::string& s : steps) ScriptBytes(150, s);
        uint8_t buffer[DeckerRecordSize];
        try {
            if (!PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText("Frage"), buffer)) return -1;
        } catch (const ProgramEnded& ended) {
            ADD_FAILURE() << "ended with " << ended.status << ": " << CapturedStandardError();
            return -3;
        }
        return DecodeDeckerRecord(buffer).computerSkill;
    }

    // As a member it is constructed before SetUp writes Decker.zvk and destroyed after the test
    // body is done.
    TempFolder folder;
};

TEST_F(LongListSearchTest, SearchesMoveTheHighlightToTheMatch) {
    struct Case {
        const char* name;
        // Each string is one burst of keys. In the typed-ahead row "PPPPP" moves to record 5, and
        // "anna\r\x1b" delivers Enter and Esc together. The search looks at 6 to 39 first and
        // would find record 0 in the page after the wrap, but the Esc ends it there, so the last
        // Enter picks 5.
        std::vector<std::string> steps;
        int expected;
    } cases[] = {
        {"a match at the end", {"/", "zora", Enter, Enter}, 39},
        {"a match in the middle, umlaut in any case", {"/", "m\xC3\xBCller", Enter, Enter}, 20},
        {"wrapped to a match at the start", {End, "/", "\xC3\xA4PFEL", Enter, Enter}, 0},
        {"wrapped from behind the match", {"P", "P", "P", "/", "anna", Enter, Enter}, 0},
        {"the highlighted name itself is found last", {"/", "anna", Enter, Enter}, 0},
        {"capital P and H are text in the prompt", {"/", "P", "H", "-", Enter, Enter}, 10},
        {"esc closes the prompt without moving", {Down, "/", "zora", Esc, Enter}, 1},
        {"backspace edits", {"/", "zx", Backspace, "ora", Enter, Enter}, 39},
        {"an arrow in the prompt types nothing", {"/", Down, "zora", Enter, Enter}, 39},
        {"an arrow as 8-bit csi types nothing",
         {"/",
          "\xC2\x9B"
          "B",
          "zora", Enter, Enter},
         39},
        {"alt with o-umlaut leaves the prompt open", {"/", "zo", "\x1b\xC3\xB6", "ra", Enter, Enter}, 39},
        {"n finds the next match", {"/", "decker", Enter, "n", "n", Enter}, 3},
        {"n wraps too", {End, "/", "e", Enter, "n", Enter}, 1},
        {"n before any search does nothing", {"n", Enter}, 0},
        {"no match keeps the highlight", {Down, "/", "xyz", Enter, Enter}, 1},
        // A search that finds nothing closes the prompt: the keys after it
        // act on the list, not on the prompt's text.
        {"after no match the next key moves", {"/", "xyz", Enter, Down, Enter}, 1},
        {"after no match n searches again, typing nothing", {Down, "/", "xyz", Enter, "n", Enter}, 1},
        {"after no match esc leaves the list", {"/", "xyz", Enter, Esc}, -1},
        {"after no match a new prompt starts empty", {"/", "xyz", Enter, "/", "zora", Enter, Enter}, 39},
        // The match lies behind the wrap, in the second page; the Esc is
        // already waiting when the first page ends.
        {"esc typed ahead stops a search between pages", {"PPPPP", "/", "anna\r\x1b", Enter}, 5},
        {"enter on an empty prompt closes it", {"/", Enter, Down, Enter}, 1},
        {"outside the prompt P still moves", {"/", Esc, "P", Enter}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        // Stays -2 when the script runs out, which differs from -1 for a list left without a
        // choice and -3 for a program that ended.
        int got = -2;
        try {
            got = PickAfter(c.steps);
        } catch (const ScriptExhausted&) {
            ADD_FAILURE() << "the list was still waiting when the script ended";
        }
        EXPECT_EQ(got, c.expected);
        // A right record alone is not enough: if the Enter that starts the search for "zora" also
        // picked the match, the result would still be 39, but one step would be left over.
        EXPECT_EQ(ScriptStepsLeft(), 0);
    }
}

TEST_F(LongListSearchTest, PromptStandsUnderThePositionAndSaysNotFound) {
    ScriptBytes(150, "/");
    ScriptBytes(150, "Zo");
    // No key here picks or leaves, so the pick ends by ScriptExhausted. That is the expected way
    // out, and the screen stays as the last key left it for the checks below.
    try {
        uint8_t buffer[DeckerRecordSize];
        PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText("Frage"), buffer);
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(ScreenRowText(21), Row("1/40"));
    EXPECT_EQ(ScreenRowText(22), Row("/Zo"));
    EXPECT_EQ(ScreenRowText(25), Row("/ find"));
    EXPECT_EQ(Console.cursorRow, 22);
    // Column 4 is the cell right behind the three characters of "/Zo", where the next letter would
    // go.
    EXPECT_EQ(Console.cursorColumn, 4);

    ResetScriptedTerminal();
    ScriptBytes(150, "/");
    ScriptBytes(150, "xyz");
    ScriptBytes(150, Enter);
    try {
        uint8_t buffer[DeckerRecordSize];
        PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText("Frage"), buffer);
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(ScreenRowText(22), Row("/xyz  not found"));
    // A failed search leaves the highlight on the first record.
    EXPECT_EQ(ScreenRowText(21), Row("1/40"));
    EXPECT_EQ(Console.cursorRow, 3) << "the prompt closed: the cursor follows the highlight, not the text";

    // The note stays until the next key, and n brings it back.
    struct Case {
        const char* name;
        // Keys sent after the failed search for "xyz". Both rows begin with Down, so both end at
        // 2/40. In the second, Down has already cleared the note, and n can bring it back just
        // because the query outlives the closed prompt.
        std::vector<std::string> after;
        const char* row22;
    } cases[] = {
        {"a move clears the note", {Down}, ""},
        {"n finds nothing again", {Down, "n"}, "/xyz  not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        for (const std::string& step : std::vector<std::string>{"/", "xyz", Enter}) ScriptBytes(150, step);
        for (const std::string& step : c.after) ScriptBytes(150, step);
        try {
            uint8_t buffer[DeckerRecordSize];
            PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText("Frage"), buffer);
        } catch (const ScriptExhausted&) {
        }
        EXPECT_EQ(ScreenRowText(22), Row(c.row22));
        EXPECT_EQ(ScreenRowText(21), Row("2/40"));
    }

    ResetScriptedTerminal();
    ScriptBytes(150, "/");
    ScriptBytes(150, "zora");
    ScriptBytes(150, Enter);
    try {
        uint8_t buffer[DeckerRecordSize];
        PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText("Frage"), buffer);
    } catch (const ScriptExhausted&) {
    }
    // The match is record 39, the last one, so the window has scrolled until it stands in the
    // bottom row of the list, which runs from row 3 to row 20.
    EXPECT_EQ(ScreenRowText(20), Row("Zora am Ende"));
    EXPECT_EQ(ScreenColourAt(1, 20), 4);
    EXPECT_EQ(ScreenRowText(21), Row("40/40"));
    // A search that finds its name closes the prompt and leaves no note behind, unlike the failed
    // one above.
    EXPECT_EQ(ScreenRowText(22), Row(""));
}

}  // namespace
