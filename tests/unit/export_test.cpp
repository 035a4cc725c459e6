// The exports as built in memory: --print's sheets held against the same
// records drawn on the 80x25 model, the name filter, and the JSON objects'
// cut flags. The round trip through the real binary is tests/cli.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/record_json.h"
#include "driver/sheet_print.h"
#include "driver/utf8_text.h"
#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "records/viewers.h"
#include "unit/record_files_fixture.h"

namespace {

std::string TrimmedRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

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

DeckRecord SampleDeck() {
    return MakeDeck(Cp437FromUtf8("Eisbrecher Ω"), {{60, Cp437FromUtf8("Kühlung")},
                                                    {1, "Computerfertigkeit des Deckers"},
                                                    {5, "fuenfzehn Zeich"},
                                                    {-5, "sechzehn Zeichen"},
                                                    {3, ""},
                                                    {2, "X"}});
}

DeckerRecord SampleDecker() { return MakeDecker("Kr\x94te \x01", -128); }

// The printed sheet of one record and the screen's rows of the same record,
// both in UTF-8 without trailing blanks, row for row.
template <typename Record>
void ExpectPrintMatchesScreen(RecordKind kind, const Record& record, const RecordBytes& bytes,
                              void (*writeSheet)(const Record&)) {
    ResetScriptedTerminal();
    ClearScreen();
    writeSheet(record);
    std::vector<std::string> printed = Lines(PrintedSheets(kind, {bytes}, nullptr));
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
        EXPECT_EQ(PrintedSheets(RecordKind::Deckers, records, &c.name), c.printed);
    }
}

TEST(Utf8TextTest, NamesMatchAfterDecodingAndFoldingCase) {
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
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.bytes[c.lengthAt] = c.length;
        nlohmann::ordered_json object = RecordJson(c.kind, 0, c.bytes.data());
        nlohmann::ordered_json::json_pointer text(c.field);
        nlohmann::ordered_json::json_pointer cut(std::string(c.field) + "_cut");
        EXPECT_EQ(object[text].get<std::string>(), std::string(c.expectedLength, 'n'));
        EXPECT_EQ(object[cut].get<bool>(), c.length > c.expectedLength);
    }
}

}  // namespace
