// Faults that the fuzz targets (fuzz/*_fuzz.cpp) and the hostile-input
// end-to-end tests (tests/e2e/reliability_e2e_test.cpp) found, each kept as a
// test named after the fault, so that the unit suite (also run under the
// sanitizers in build-asan) keeps them fixed. docs/reliability.md lists them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/scripted_terminal.h"
#include "platform/host/files.h"
#include "platform/model/console.h"
#include "record_files_fixture.h"

namespace {

class ReliabilityFindingsTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
};

// console_fuzz: scrolling named the row past row 25 to find the end of the
// cells it moved up, an index out of the array's bounds that the
// undefined-behaviour sanitizer stops at. Each row must still move up one.
TEST_F(ReliabilityFindingsTest, ScrollingOffRow25IndexedARowPastTheLast) {
    for (int row = 1; row <= 25; ++row) {
        MoveCursor(1, row);
        WriteText(std::string(1, static_cast<char>('A' + row - 1)));
    }
    MoveCursor(80, 25);
    SetTextColour(ColourRed);
    WriteText("!");  // the last cell: the cursor wraps off row 25 and the screen scrolls
    for (int row = 1; row <= 23; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(ScreenRowText(row)[0], 'A' + row);
    }
    EXPECT_EQ(ScreenRowText(24)[0], 'Y');
    EXPECT_EQ(ScreenRowText(24)[79], '!');
    EXPECT_EQ(ScreenColourAt(80, 24), ColourRed);
    EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
    EXPECT_EQ(ScreenColourAt(1, 25), ColourRed) << "the new bottom row is blank in the current colours";
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 1);
}

// A file that shrank between the listing and the second read: the short
// read's message named the size seen at the listing, not the size it has.
TEST(ReliabilityFindings, ShortReadAfterTheFileShrankToldItsOldSize) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Ada", "Bo", "Cy"}));
    RecordFile file;
    NameRecordFile(file, "zvk/Decker.zvk");
    ASSERT_EQ(OpenRecordFile(file, DeckerRecordSize), 0);
    bool atEnd = false;
    ASSERT_EQ(AtEndOfFile(file, atEnd), 0);
    std::filesystem::resize_file("zvk/Decker.zvk", DeckerRecordSize);
    uint8_t buffer[DeckerRecordSize];
    ASSERT_EQ(SeekRecord(file, 2), 0);
    ASSERT_EQ(ReadRecord(file, buffer), 100);
    const std::string message = DescribeFileError(file, 100);
    EXPECT_NE(message.find("it is 129 bytes long"), std::string::npos) << message;
    EXPECT_EQ(CloseRecordFile(file), 0);
}

// A file that shrank under its list, to a whole number of records or to
// nothing, was called damaged: "the file ends inside a record". The short
// read must say that the file became shorter, with the size it has now,
// whether it came from the picker's read or from a long list's window.
TEST(ReliabilityFindings, AFileThatShrankUnderItsListWasCalledDamaged) {
    struct Case {
        const char* name;
        uintmax_t newSize;
        bool window;  // ReadRecordsAt, as a long list's window reads
        const char* expected;
    } cases[] = {
        {"to one record", DeckerRecordSize, false, "became shorter while it was in use (it is 129 bytes long now, 387"},
        {"to 0 bytes", 0, false, "became shorter while it was in use (it is 0 bytes long now, 387"},
        {"to a part record", 200, false, "became shorter while it was in use (it is 200 bytes long now, 387"},
        {"to one record, under a window", DeckerRecordSize, true, "(it is 129 bytes long now, 387"},
        {"to 0 bytes, under a window", 0, true, "(it is 0 bytes long now, 387"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteZvkFile("Decker.zvk", DeckerFileBytes({"Ada", "Bo", "Cy"}));
        RecordFile file;
        NameRecordFile(file, "zvk/Decker.zvk");
        ASSERT_EQ(OpenRecordFile(file, DeckerRecordSize), 0);
        std::filesystem::resize_file("zvk/Decker.zvk", c.newSize);
        uint8_t buffer[3 * DeckerRecordSize];
        if (c.window) {
            ASSERT_EQ(ReadRecordsAt(file, 0, 3, buffer), 100);
        } else {
            ASSERT_EQ(SeekRecord(file, 2), 0);
            ASSERT_EQ(ReadRecord(file, buffer), 100);
        }
        const std::string message = DescribeFileError(file, 100);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(message.find("ends inside a record"), std::string::npos) << message;
        EXPECT_EQ(CloseRecordFile(file), 0);
    }
    // A file that was cut inside a record before it was opened is damaged.
    TempFolder folder;
    RecordBytes bytes = DeckerFileBytes({"Ada"});
    bytes.resize(100);
    WriteZvkFile("Decker.zvk", bytes);
    RecordFile file;
    NameRecordFile(file, "zvk/Decker.zvk");
    ASSERT_EQ(OpenRecordFile(file, DeckerRecordSize), 0);
    uint8_t buffer[DeckerRecordSize];
    ASSERT_EQ(ReadRecord(file, buffer), 100);
    EXPECT_NE(DescribeFileError(file, 100).find("the file ends inside a record (it is 100 bytes long"),
              std::string::npos);
    EXPECT_EQ(CloseRecordFile(file), 0);
}

}  // namespace
