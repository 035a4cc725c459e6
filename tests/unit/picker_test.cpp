// The record picker on real files with scripted input: the listing in file
// order, the second read of the chosen record, Esc and empty files ending
// the visit, the short list up to 18 records and the long list beyond, and
// the run-time stops of missing and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "record_files_fixture.h"
#include "records/record_picker.h"
#include "records/run_state.h"

namespace {

using namespace terminal_bytes;

const char* DeckerQuestion = "Welcher Decker soll geladen werden?";

class PickerTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }

    // Runs the decker pick with the steps 150 ms apart. The buffer starts
    // out filled with 0xEE so that a record left unread shows.
    bool Pick(const std::vector<std::string>& steps) {
        for (const std::string& s : steps) ScriptBytes(150, s);
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);
        return PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText(DeckerQuestion), buffer);
    }

    // The program's end code when the pick stops it, or -1.
    int PickEndStatus() {
        try {
            Pick({Enter});
        } catch (const ProgramEnded& ended) {
            return ended.status;
        }
        return -1;
    }

    DeckerRecord Picked() const { return DecodeDeckerRecord(buffer); }

    TempFolder folder;
    uint8_t buffer[DeckerRecordSize];
};

TEST_F(PickerTest, ListsEveryNameInFileOrderUnderTheQuestion) {
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Kr\x94te", "Kr\x94te", "", "Zahnrad"}));
    ASSERT_TRUE(Pick({Enter}));
    const char* rows[] = {DeckerQuestion, "", "Kr\x94te", "Kr\x94te", "", "Zahnrad", "", ""};
    for (int row = 1; row <= 8; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(ScreenRowText(row), Row(rows[row - 1]));
    }
    EXPECT_EQ(ScreenColourAt(1, 3), ColourRed);
    EXPECT_EQ(ScreenColourAt(1, 4), ColourLightGrey);
    EXPECT_EQ(ScreenColourAt(1, 8), ColourBlack);  // the parked cell, row last + 2
    EXPECT_EQ(Console.cursorRow, 8);
    EXPECT_EQ(TextView(MenuLine(RunMenuLines, 1)), DeckerQuestion);
    EXPECT_EQ(MenuLine(RunMenuLines, 2).length, 0);
    EXPECT_EQ(TextView(MenuLine(RunMenuLines, 6)), "Zahnrad");
}

// Record i has skill i, so the skill tells which record was read last.
TEST_F(PickerTest, ChosenLineIsReadAgainFromTheFile) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        int expectedSkill;  // -1: no record chosen
    } cases[] = {
        {"the first record, not the last one listed", {Enter}, 0},
        {"a duplicate name stays distinct by its line", {Down, Enter}, 1},
        {"an empty name can be chosen", {Down, Down, Enter}, 2},
        {"up wraps to the last record", {Up, Enter}, 3},
        {"a click on a name", {SgrMousePress(0, 2, 5)}, 3},
        {"esc ends the visit", {Down, Esc}, -1},
    };
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Kr\x94te", "Kr\x94te", "", "Zahnrad"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        bool chosen = Pick(c.steps);
        EXPECT_EQ(chosen, c.expectedSkill >= 0);
        if (chosen) {
            EXPECT_EQ(Picked().computerSkill, c.expectedSkill);
        }
        EXPECT_EQ(ScriptStepsLeft(), 0);
    }
}

TEST_F(PickerTest, EmptyFileShowsTheQuestionAndChoosesNothing) {
    WriteZvkFile("Decker.zvk", {});
    struct Case {
        const char* name;
        std::string step;
    } cases[] = {{"enter", Enter}, {"esc", Esc}, {"a click on the question", SgrMousePress(0, 3, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        EXPECT_FALSE(Pick({c.step}));
        EXPECT_EQ(ScreenRowText(1).substr(4, 20), std::string(DeckerQuestion).substr(4, 20));
        EXPECT_EQ(ScreenRowText(3), Row(""));
    }
}

TEST_F(PickerTest, EighteenRecordsFillTheShortList) {
    WriteZvkFile("Decker.zvk", DeckerFileBytes(NumberedNames("Decker", 18)));
    ASSERT_TRUE(Pick({SgrMousePress(0, 0, 19)}));
    EXPECT_EQ(Picked().computerSkill, 17);
    EXPECT_EQ(TextView(MenuLine(RunMenuLines, 20)), "Decker 18");
    EXPECT_EQ(ScreenRowText(21), Row(""));  // no position row in a short list
}

TEST_F(PickerTest, MoreThanEighteenRecordsGoToTheLongList) {
    WriteZvkFile("Decker.zvk", DeckerFileBytes(NumberedNames("Decker", 40)));
    ASSERT_TRUE(Pick({Up, Up, Enter}));
    EXPECT_EQ(Picked().computerSkill, 38);
    EXPECT_EQ(ScreenRowText(19), Row("Decker 39"));
    EXPECT_EQ(ScreenColourAt(1, 19), ColourRed);
    EXPECT_EQ(ScreenRowText(21), Row("39/40"));
    // MenuLines holds the first 18 names and nothing beyond its 20 lines.
    EXPECT_EQ(TextView(MenuLine(RunMenuLines, 20)), "Decker 18");
}

TEST_F(PickerTest, NamesDifferingInCaseStillOpen) {
    std::filesystem::create_directories("ZVK");
    WriteFileBytes("ZVK/DECKER.ZVK", DeckerFileBytes({"Gro\xE1"}));
    ASSERT_TRUE(Pick({Enter}));
    EXPECT_EQ(TextView(Picked().name), "Gro\xE1");
}

TEST_F(PickerTest, AWorkingDirectoryLongerThanAPathStillOpens) {
    // A working directory too long for a 255-character path.
    std::string deep;
    for (int i = 0; i < 10; ++i) deep += "ein-ziemlich-langer-ordnername-" + std::to_string(i) + "/";
    std::filesystem::create_directories(deep + "zvk");
    WriteFileBytes(deep + "zvk/Decker.zvk", DeckerFileBytes({"Tief unten"}));
    std::error_code refused;
    std::filesystem::current_path(deep, refused);
    std::string now = std::filesystem::current_path(refused).string();
    // Windows keeps a working directory of at most 260 characters.
    if (refused || now.size() <= 255) GTEST_SKIP() << "the system keeps no working directory this long";
    ResetScriptedTerminal();
    ASSERT_TRUE(Pick({Enter}));
    EXPECT_EQ(TextView(Picked().name), "Tief unten");
}

TEST_F(PickerTest, MissingAndDamagedFilesStopWithTheirCodes) {
    struct Case {
        const char* name;
        void (*prepare)();
        int code;
        const char* message;
    } cases[] = {
        {"missing folder", [] {}, 3, "Runtime error 003 at 0C2E:0047.\r\n"},
        {"missing file", [] { std::filesystem::create_directories("zvk"); }, 2, "Runtime error 002 at 0C2E:0047.\r\n"},
        {"trailing part-record",
         [] {
             RecordBytes bytes = DeckerFileBytes({"A", "B"});
             bytes.resize(bytes.size() + 10);
             WriteZvkFile("Decker.zvk", bytes);
         },
         100, "Runtime error 100 at 0C2E:00A6.\r\n"},
        {"one byte short of a whole record",
         [] {
             RecordBytes bytes = DeckerFileBytes({"A", "B"});
             bytes.pop_back();
             WriteZvkFile("Decker.zvk", bytes);
         },
         100, "Runtime error 100 at 0C2E:00A6.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseRecordFilesLeftOpen();  // the stop of the case before left its file open
        std::filesystem::remove_all("zvk");
        ResetScriptedTerminal();
        c.prepare();
        EXPECT_EQ(PickEndStatus(), c.code);
        EXPECT_EQ(CapturedStandardOutput(), c.message);
        EXPECT_NE(CapturedStandardError().find((folder.path / "zvk" / "Decker.zvk").string()), std::string::npos);
        EXPECT_EQ(PresentCount(), 0) << "the list must not have been shown";
    }
}

}  // namespace
