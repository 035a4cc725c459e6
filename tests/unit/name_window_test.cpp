// A long list's names read from the file: the count from the file's size
// around the short list's 18, a trailing part-record, a file that shrinks
// under the window, and counts that only a sparse file of hundreds of
// gigabytes reaches.
#include "records/name_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "record_files_fixture.h"
#include "records/record_picker.h"
#include "records/run_state.h"

namespace {

const std::string Up = "\x1b[A";
const std::string End = "\x1b[F";
const std::string Enter = "\r";

class NameWindowTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }

    // Runs the decker pick with `steps` 150 ms apart; the chosen record's
    // skill, -1 for none, or the exit status + 1000 when the pick ended the
    // program.
    int PickAfter(const std::vector<std::string>& steps) {
        for (const std::string& s : steps) ScriptBytes(150, s);
        uint8_t buffer[DeckerRecordSize] = {};
        try {
            if (!PickRecord(MakeText("\\zvk\\Decker.zvk"), DeckerLayout.record, MakeText("Frage"), buffer)) return -1;
        } catch (const ProgramEnded& ended) {
            return 1000 + ended.status;
        }
        return DecodeDeckerRecord(buffer).computerSkill;
    }

    // Makes zvk/Decker.zvk `records` decker records long (plus `extraBytes`),
    // with the first `written` of them named "Decker 1", ... and skill i;
    // the rest is a hole of zero bytes, records with empty names.
    // False when the file system cannot hold a file that large.
    static bool WriteSparseDeckers(uint64_t records, int written, int extraBytes = 0) {
        WriteZvkFile("Decker.zvk", DeckerFileBytes(NumberedNames("Decker", written)));
        std::error_code refused;
        std::filesystem::resize_file("zvk/Decker.zvk", records * DeckerRecordSize + extraBytes, refused);
        return !refused;
    }

    TempFolder folder;
};

TEST_F(NameWindowTest, CountComesFromTheSizeAroundEighteen) {
    struct Case {
        const char* name;
        int records;
        std::vector<std::string> steps;
        int expectedSkill;
        const char* positionRow;
    } cases[] = {
        {"18 records: the short list, no position", 18, {Up, Enter}, 17, ""},
        {"19 records: the long list", 19, {Up, Enter}, 18, "19/19"},
        {"19 records, end and up", 19, {End, Up, Enter}, 17, "18/19"},
        {"40 records", 40, {End, Enter}, 39, "40/40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        ASSERT_TRUE(WriteSparseDeckers(c.records, c.records));
        EXPECT_EQ(PickAfter(c.steps), c.expectedSkill);
        EXPECT_EQ(ScreenRowText(21), Row(c.positionRow));
    }
}

TEST_F(NameWindowTest, TrailingPartRecordStopsBeforeTheList) {
    struct Case {
        const char* name;
        int records;
        int extraBytes;
    } cases[] = {
        {"18 and a part: the short list's loop", 18, 10},
        {"19 and a part", 19, 10},
        {"10^6 and a part", 1000000, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        ASSERT_TRUE(WriteSparseDeckers(c.records, 19, c.extraBytes));
        EXPECT_EQ(PickAfter({Enter}), 1100);
        EXPECT_EQ(CapturedStandardOutput(), "Runtime error 100 at 0C2E:00A6.\r\n");
        EXPECT_NE(CapturedStandardError().find("the file ends inside a record"), std::string::npos);
        EXPECT_EQ(PresentCount(), 0) << "the list must not have been shown";
    }
}

// The file is cut short after the list counted it: the window's next read
// comes up short and the program ends with 100, telling the size it has now.
TEST_F(NameWindowTest, FileThatShrinksUnderTheWindowStopsWith100) {
    ASSERT_TRUE(WriteSparseDeckers(1000, 40));
    RecordFile file;
    NameRecordFile(file, "zvk/Decker.zvk");
    ASSERT_EQ(OpenRecordFile(file, DeckerRecordSize), 0);
    NameWindowReader reader{&file, DeckerLayout.record, {}};
    NameList names;
    ReadRecordNames(reader, 30, 18, names);
    ASSERT_EQ(NameCount(names), 18);
    EXPECT_EQ(TextView(NameAt(names, 0)), "Decker 31");
    EXPECT_EQ(NameAt(names, 17).length, 0);  // record 47 lies in the hole

    std::filesystem::resize_file("zvk/Decker.zvk", 500 * DeckerRecordSize);
    ReadRecordNames(reader, 480, 18, names);  // still inside
    struct Case {
        const char* name;
        int64_t first;
    } cases[] = {{"the window reaches past the new end", 490}, {"the window wholly behind it", 982}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        try {
            ReadRecordNames(reader, c.first, 18, names);
            ADD_FAILURE() << "the read did not stop the program";
        } catch (const ProgramEnded& ended) {
            EXPECT_EQ(ended.status, 100);
        }
        EXPECT_NE(CapturedStandardError().find("it is 64500 bytes long"), std::string::npos);
    }
    CloseRecordFile(file);
}

// 2^32 records are the most a 32-bit record number reaches: the list holds
// them and the last is read again for the sheet from 554 GB into the file.
// One more is refused before the list is shown.
TEST_F(NameWindowTest, CountsUpToWhatARecordNumberAddresses) {
    const uint64_t most = uint64_t{1} << 32;
    if (!WriteSparseDeckers(most, 20)) GTEST_SKIP() << "the file system cannot hold a file of 554 GB";
    // The last record gets a name and skill, so a seek taken in 32 bits,
    // which lands in the hole, shows.
    RecordBytes last = EncodeDeckerRecord(MakeDecker("Letzter", 77));
    std::fstream out("zvk/Decker.zvk", std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>((most - 1) * DeckerRecordSize));
    out.write(reinterpret_cast<const char*>(last.data()), static_cast<std::streamsize>(last.size()));
    out.close();
    ASSERT_TRUE(out.good());
    EXPECT_EQ(PickAfter({End, Enter}), 77);
    EXPECT_EQ(ScreenRowText(21), Row("4294967296/4294967296"));
    EXPECT_EQ(ScreenRowText(20), Row("Letzter"));
    EXPECT_EQ(ScreenRowText(19), Row(""));
    ResetScriptedTerminal();
    EXPECT_EQ(PickAfter({Up, Enter}), 77);  // wraps from the first to the last

    ResetScriptedTerminal();
    ASSERT_TRUE(WriteSparseDeckers(most + 1, 20));
    EXPECT_EQ(PickAfter({Enter}), 1027);
    EXPECT_EQ(CapturedStandardOutput(), "Runtime error 027 at 0C2E:0070.\r\n");
    EXPECT_NE(CapturedStandardError().find("holds 4294967297 records"), std::string::npos);
    EXPECT_EQ(PresentCount(), 0);
}

TEST(NameWindowPageTest, PagesHoldAboutAMegabyteOfRecords) {
    EXPECT_EQ(NamesPerPage(DeckerRecordSize), 8128);
    EXPECT_EQ(NamesPerPage(HostRecordSize), 133);
    EXPECT_EQ(NamesPerPage(1), 1024 * 1024);
}

}  // namespace
