// The exports as built in memory: --print's sheets held against the same
// records drawn on the 80x25 model, the name filter, and the JSON objects'
// cut flags. The round trip through the real binary is tests/cli.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "driver/base64.h"
#include "driver/pack_run.h"
#include "driver/record_json.h"
#include "driver/sheet_print.h"
#include "driver/utf8_text.h"
#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "records/viewers.h"
#include "unit/record_files_fixture.h"

namespace {

// Builds sample records, encodes them to file bytes and checks what the sheet, JSON, Base64, text
// and pack functions make of bytes and text. Sheets are compared with the global screen model,
// which is reset before each drawing, and JSON lines with what an independent library parses and
// writes back. The pack test alone writes to disk, in a temporary folder, and feeds its input
// through two globals that must be set before each run. Screen rows are padded to 80 columns,
// hence this helper to drop trailing blanks.
std::string TrimmedRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Takes text that is empty or ends in a line feed. The final feed adds no empty line, but empty
// lines inside are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The numbers cover both ends of a signed byte, zero and -1, and the names include umlauts and an
// empty one. Only the first six thresholds are set, which also keeps the sheet short enough for
// the screen comparison.
HostRecord SampleHost() {
    HostRecord host;
    host.name = Cp437Text("Stadtwerke Düsseldorf");
    host.security = -128;
    host.access = 7;
    host.control = 127;
    host.files = -1;
    host.index = 0;
    const std::pair<int, const char*> thresholds[] = {{0, "frei"},  {5, "Alarm"}, {127, "unbenutzt"},
                                                      {-1, "Spür"}, {-128, ""},   {126, "Höhe"}};
    for (size_t i = 0; i < std::size(thresholds); ++i) {
        host.thresholds[i] = static_cast<int8_t>(thresholds[i].first);
        host.thresholdNames[i] = Cp437Text(thresholds[i].second);
    }
    return host;
}

// The names are picked by length and form: one of 15 characters next to one of 16, an empty one,
// and a capital X beside the small x that MakeDeck puts in the unused slots.
DeckRecord SampleDeck() {
    return MakeDeck(Cp437FromUtf8("Eisbrecher Ω"), {{60, Cp437FromUtf8("Kühlung")},
                                                    {1, "Computerfertigkeit des Deckers"},
                                                    {5, "fuenfzehn Zeich"},
                                                    {-5, "sechzehn Zeichen"},
                                                    {3, ""},
                                                    {2, "X"}});
}

// Byte 0x94 is ö and byte 0x01 the glyph ☺, so the name tests both a letter and a control byte.
// The t ends the hex escape, as it is no hex digit.
DeckerRecord SampleDecker() { return MakeDecker("Kr\x94te \x01", -128); }

// The printed sheet of one record and the screen's rows of the same record,
// both in UTF-8 without trailing blanks, row for row.
template <typename Record>
void ExpectPrintMatchesScreen(RecordKind kind, const Record& record, const RecordBytes& bytes,
                              void (*writeSheet)(const Record&)) {
    // The screen is drawn from the record itself and the print is made from its encoded bytes, so
    // a slip in encoding or decoding shows here too.
    ResetScriptedTerminal();
    ClearScreen();
    writeSheet(record);
    std::vector<std::string> printed = Lines(PrintedSheets(kind, {bytes}, nullptr));
    // Strictly less, because the last check reads the row below the sheet: with 25 lines it would
    // ask for row 26.
    ASSERT_LT(printed.size(), static_cast<size_t>(ScreenRows)) << "the sample must fit the screen";
    for (size_t i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(TrimmedRight(printed[i]), TrimmedRight(Utf8FromCp437(ScreenRowText(static_cast<int>(i) + 1))));
    }
    EXPECT_EQ(TrimmedRight(ScreenRowText(static_cast<int>(printed.size()) + 1)), "") << "the screen has more rows";
}

TEST(PrintTest, EachSheetPrintsAsTheScreenShowsIt) {
    ExpectPrintMatchesScreen(RecordKind::Hosts, SampleHost(), EncodeHostRecord(SampleHost()), WriteHostSheet);
    ExpectPrintMatchesScreen(RecordKind::Decks, SampleDeck(), EncodeDeckRecord(SampleDeck()), WriteDeckSheet);
    ExpectPrintMatchesScreen(RecordKind::Deckers, SampleDecker(), EncodeDeckerRecord(SampleDecker()), WriteDeckerSheet);
}

TEST(PrintTest, SheetsInFileOrderWithOneEmptyLineBetween) {
    RecordBytesList records = {EncodeDeckerRecord(MakeDecker("Eins", 1)), EncodeDeckerRecord(MakeDecker("", 0)),
                               EncodeDeckerRecord(MakeDecker("Kr\x94te", -2))};
    // The blank after "Name:" stays even when the name is empty. The comparison with the screen
    // can't see this, as it trims both sides.
    EXPECT_EQ(PrintedSheets(RecordKind::Deckers, records, nullptr),
              "Name: Eins\nComputer Skill: 1\n"
              "\n"
              "Name: \nComputer Skill: 0\n"
              "\n"
              "Name: Kröte\nComputer Skill: -2\n");
}

TEST(PrintTest, ARowLongerThanTheScreenStaysOneLine) {
    HostRecord host;
    host.thresholds[0] = -128;
    host.thresholdNames[0] = MakeText(std::string(255, 'n'));
    std::vector<std::string> lines = Lines(PrintedSheets(RecordKind::Hosts, {EncodeHostRecord(host)}, nullptr));
    ASSERT_EQ(lines.size(), 8u);
    // The threshold is the eighth and last line, and the slots left at their defaults add none. At
    // 260 characters it would take four rows on the screen.
    EXPECT_EQ(lines[7], "-128 " + std::string(255, 'n'));
}

TEST(PrintTest, ANameSelectsTheRecordsOfThatNameInAnyCase) {
    RecordBytesList records = {EncodeDeckerRecord(MakeDecker("Kr\x94te", 1)), EncodeDeckerRecord(MakeDecker("Zahn", 2)),
                               EncodeDeckerRecord(MakeDecker("KR\x99TE", 3)), EncodeDeckerRecord(MakeDecker("", 4))};
    struct Case {
        std::string name;
        std::string printed;
    } cases[] = {
        {"kröte", "Name: Kröte\nComputer Skill: 1\n\nName: KRÖTE\nComputer Skill: 3\n"},
        {"ZAHN", "Name: Zahn\nComputer Skill: 2\n"},
        {"Zah", ""},
        {"", "Name: \nComputer Skill: 4\n"},
        {"Kr\xc3te", ""},  // broken UTF-8 matches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer means no filter, but a pointer to an empty string is a filter of its own:
        // it selects the record without a name, not all four.
        EXPECT_EQ(PrintedSheets(RecordKind::Deckers, records, &c.name), c.printed);
    }
}

TEST(Utf8TextTest, NamesMatchAfterDecodingAndFoldingCase) {
    // The ß literal is split in two because the e after \xe1 is a hex digit and would be read as
    // part of the escape.
    struct Case {
        const char* cp437;
        const char* typed;
        bool matches;
    } cases[] = {
        {"Stra\xe1"
         "e",
         "STRAßE", true},  // ß has no capital in code page 437
        {"\x8e\x99\x9a\x90\xa5", "äöüéñ", true},
        {"\xe4\xe9", "σθ", true},  // Σ Θ
        {"\x01", "☺", true},
        {"Abc", "Abc ", false},
        {"Abc", "Ab", false},
        {"\x84", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NamesMatchIgnoringCase(MakeText(c.cp437), c.typed), c.matches);
    }
}

// The record number is fixed at 7, which the tests look for under "record". The bytes are passed
// without a length, so they must be a whole record of the given kind.
std::string RecordJsonLine(RecordKind kind, const RecordBytes& bytes, bool withRaw) {
    std::string line;
    AppendRecordJson(line, kind, 7, bytes.data(), withRaw);
    return line;
}

// The ordered form keeps the keys in the order of the line.
nlohmann::ordered_json ParsedRecordJson(RecordKind kind, const RecordBytes& bytes) {
    return nlohmann::ordered_json::parse(RecordJsonLine(kind, bytes, false));
}

// Every byte of a text as the JSON library escapes the same character:
// byte 0 is U+0000, every other byte the glyph the screen shows.
TEST(JsonTest, EveryTextByteIsEscapedAsTheLibraryEscapesItsCharacter) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        uint8_t byte = static_cast<uint8_t>(c);
        std::string ours;
        AppendJsonTextChars(ours, &byte, 1);
        // Byte 0 is set apart because the screen shows it as a blank, while JSON keeps it as
        // U+0000.
        std::string character = c == 0 ? std::string(1, '\0') : Utf8FromCp437(std::string(1, static_cast<char>(c)));
        // AppendJsonTextChars writes the characters without quotes, so they are added to match the
        // library's dump.
        EXPECT_EQ('"' + ours + '"', nlohmann::json(character).dump());
    }
}

// Whole records with every byte value in their texts, over-long length
// bytes, filler behind the names and extreme numbers: each line is the
// library's own compact form of what it parses from it, and "raw" holds
// the record's bytes.
TEST(JsonTest, LinesAreTheLibrarysCompactFormAndRawHoldsTheBytes) {
    RecordBytes host = EncodeHostRecord(SampleHost(), 0xFF);
    // Steps of two put the even values 0 to 254 into the name and start again at 0 from i = 128.
    // The last threshold name below takes 1 to 255, so the two together hold every byte value.
    for (int i = 0; i < 134; ++i) host[1 + i] = static_cast<uint8_t>(i * 2);
    // The name has room for 134 bytes, so a length of 200 has to be cut.
    host[0] = 200;
    for (int i = 0; i < 255; ++i) host[155 + 256 * 29 + 1 + i] = static_cast<uint8_t>(i + 1);
    // 155 + 256 * 29 = 7579 is the length byte of the thirtieth threshold name. A slot is that
    // byte and 255 of text, so 255 fits exactly.
    host[155 + 256 * 29] = 255;
    RecordBytes deck = EncodeDeckRecord(SampleDeck(), '"');
    // One over the 127 bytes a type can hold. The cut text then runs on into the filler, whose
    // quotes need escaping.
    deck[0] = 128;
    // The length of 8 is given because the name holds a zero byte, at which a plain C string would
    // end.
    RecordBytes decker = EncodeDeckerRecord(MakeDecker(std::string_view("A\0B \"\\ \x7f", 8), -128), '\\');
    struct Case {
        const char* name;
        RecordKind kind;
        RecordBytes bytes;
    } cases[] = {
        {"host", RecordKind::Hosts, host},
        {"deck", RecordKind::Decks, deck},
        {"decker", RecordKind::Deckers, decker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool withRaw : {false, true}) {
            std::string line = RecordJsonLine(c.kind, c.bytes, withRaw);
            ASSERT_EQ(line.back(), '\n');
            line.pop_back();
            nlohmann::ordered_json object = nlohmann::ordered_json::parse(line);
            // Equal text means the same key order, no spare blanks and the same escapes as the
            // library's.
            EXPECT_EQ(object.dump(), line);
            EXPECT_EQ(object.at("record"), 7);
            EXPECT_EQ(object.contains("raw"), withRaw);
            if (!withRaw) continue;
            std::vector<uint8_t> raw;
            ASSERT_TRUE(DecodeBase64(object.at("raw").get<std::string>(), raw));
            EXPECT_EQ(raw, c.bytes);
        }
    }
    nlohmann::ordered_json name = ParsedRecordJson(RecordKind::Deckers, decker).at("name");
    // Ten bytes from eight: the first seven stay single and ⌂ takes three in UTF-8.
    EXPECT_EQ(name.get<std::string>(), std::string("A\0B \"\\ \u2302", 10)) << "byte 0 is U+0000, 127 is ⌂";
}

TEST(Base64Test, StandardFormsAndOnlyThose) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\x00", "//4A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The row with a zero byte is built with its length, since a conversion from const char*
        // would stop before the zero and encode two bytes instead of three.
        std::string bytes = c.bytes[0] == '\xff' ? std::string("\xff\xfe\x00", 3) : std::string(c.bytes);
        std::string text;
        AppendBase64(text, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(text, c.text);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(DecodeBase64(c.text, decoded));
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bytes);
    }
    // Besides missing or misplaced padding and foreign characters, leftover bits that are not zero
    // are refused: g is 100000 and may end one byte, h is 100001 and may not, so "Zg==" is taken
    // and "Zh==" is not.
    for (const char* refused : {"Zg", "Zg=", "Zh==", "Zm9=", "Z===", "====", "Zg==Zg==", "Zm 9", "Zm9v\n", "Zm-_"}) {
        SCOPED_TRACE(refused);
        std::vector<uint8_t> decoded;
        EXPECT_FALSE(DecodeBase64(refused, decoded));
    }
}

TEST(JsonTest, ALengthByteOverTheCapacityIsCutAndFlagged) {
    struct Case {
        const char* name;
        RecordKind kind;
        RecordBytes bytes;
        size_t lengthAt;  // the length byte to raise
        uint8_t length;
        const char* field;  // JSON pointer of the text
        size_t expectedLength;
    } cases[] = {
        {"host name 135", RecordKind::Hosts, EncodeHostRecord(HostRecord{}, 'n'), 0, 135, "/name", 134},
        {"host name 134 fits", RecordKind::Hosts, EncodeHostRecord(HostRecord{}, 'n'), 0, 134, "/name", 134},
        {"last threshold name 255 fits", RecordKind::Hosts, EncodeHostRecord(HostRecord{}, 'n'), 155 + 256 * 29, 255,
         "/thresholds/29/name", 255},
        {"deck type 200", RecordKind::Decks, EncodeDeckRecord(DeckRecord{}, 'n'), 0, 200, "/type", 127},
        {"last value name 128", RecordKind::Decks, EncodeDeckRecord(DeckRecord{}, 'n'), 163 + 128 * 29, 128,
         "/values/29/name", 127},
        {"decker name 255", RecordKind::Deckers, EncodeDeckerRecord(DeckerRecord{}, 'n'), 0, 255, "/name", 127},
    };
    // Not const, as each row's bytes are patched in the loop.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are encoded empty with n as filler, so raising the length byte alone turns
        // filler into text, and the number of n's shows where it was cut.
        c.bytes[c.lengthAt] = c.length;
        nlohmann::ordered_json object = ParsedRecordJson(c.kind, c.bytes);
        nlohmann::ordered_json::json_pointer text(c.field);
        nlohmann::ordered_json::json_pointer cut(std::string(c.field) + "_cut");
        EXPECT_EQ(object[text].get<std::string>(), std::string(c.expectedLength, 'n'));
        // The flag is set only when bytes were lost: 134 of 134 is not cut, 135 is. A threshold
        // name can't be cut at all, as its length byte ends at 255, the size of its room.
        EXPECT_EQ(object[cut].get<bool>(), c.length > c.expectedLength);
    }
}

}  // namespace

namespace {

// Runs of printable ASCII are copied eight bytes at a time: every byte
// that is not its own glyph, at every place in such a run, must still come
// out as its glyph (one byte alone takes the table).
TEST(Utf8TextTest, EveryByteIsItsGlyphAnywhereInARunOfAscii) {
    for (int c = 0; c < 256; ++c) {
        const std::string glyph = Utf8FromCp437(std::string(1, static_cast<char>(c)));
        // 17 places are two pieces of eight and one byte over, so the odd byte stands at every
        // place of both pieces and in the rest.
        for (size_t at = 0; at < 17; ++at) {
            SCOPED_TRACE("byte " + std::to_string(c) + " at " + std::to_string(at));
            std::string run(17, 'x');
            run[at] = static_cast<char>(c);
            EXPECT_EQ(Utf8FromCp437(run), std::string(at, 'x') + glyph + std::string(16 - at, 'x'));
        }
    }
}

TEST(Utf8TextTest, EveryByteComesBackFromItsGlyph) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        std::string byte(1, static_cast<char>(c));
        // Going by the screen's blank, byte 0 would come back as 32, so its character here is
        // U+0000.
        std::string glyph = c == 0 ? std::string(1, '\0') : Utf8FromCp437(byte);
        char32_t missing = 0;
        EXPECT_EQ(Cp437FromGlyphs(glyph, missing), byte);
    }
    char32_t missing = 0;
    EXPECT_EQ(Cp437FromGlyphs("a€", missing), std::nullopt);
    // On failure missing names the character that has no byte; for broken UTF-8 there is none to
    // name and it is U+FFFD.
    EXPECT_EQ(missing, U'€');
    EXPECT_EQ(Cp437FromGlyphs("a\xC3", missing), std::nullopt) << "broken UTF-8";
    EXPECT_EQ(missing, 0xFFFDu);
}

// The input a PackLines run reads: one piece of it a call.
std::string PackInputText;
// Where the next read starts. It must go back to 0 whenever PackInputText is set anew.
size_t PackInputAt = 0;

// At most 7 bytes a call, so lines are cut at shifting places; in the second line of the test the
// two bytes of ö, at 48 and 49, fall into different reads. At the end of the text got is 0 with
// status 0, which is how the input ends.
int ReadPackInput(char* buffer, size_t capacity, size_t& got) {
    got = PackInputText.copy(buffer, std::min<size_t>(capacity, 7), PackInputAt);
    PackInputAt += got;
    return 0;
}

// Lines cut across reads, the last without its line feed, and the record
// count held to what a list numbers (a smaller limit stands in for 2^32).
TEST(PackLinesTest, LinesAcrossReadsAndTheRecordLimit) {
    const std::string line = R"({"name":"Kröte","computer_skill":4})";
    struct Case {
        uint64_t limit;
        int status;
        const char* message;
    } cases[] = {
        {3, 0, ""},
        {2, 65, "ornivad: standard input line 3: more than 2 records; a list numbers at most that"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TempFolder temporary;
        std::string folder = temporary.path.string();
        // Three records and only two line feeds: the last line must count as a record too, both
        // for the file's size and for the limit of 2.
        PackInputText = line + "\n" + line + "\n" + line;
        PackInputAt = 0;
        RecordOutput output;
        ASSERT_EQ(OpenRecordOutput(output, folder + "/Decker.zvk"), 0);
        std::string message;
        EXPECT_EQ(PackLines(RecordKind::Deckers, ReadPackInput, output, c.limit, message), c.status);
        EXPECT_EQ(message, c.message);
        if (c.status == 0) {
            ASSERT_EQ(FinishRecordOutput(output), 0);
            // A decker takes 129 bytes: a length byte, 127 for the name and one for the skill.
            EXPECT_EQ(std::filesystem::file_size(folder + "/Decker.zvk"), 3u * 129);
        }
        // Reached after a finished output as well as after a refused one, so it has to be callable
        // in both states.
        AbandonRecordOutput(output);
    }
}

}  // namespace
