// The files layer on a real file system, as both hosts must behave: long
// paths, damaged files, empty files, whole records through the read-ahead,
// seeks past the end, positions past what the system can seek and the
// current directory. files_posix_test.cpp and
// windows/files_windows_test.cpp hold what each host's names and errors do.
#include "platform/host/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "record_files_fixture.h"

namespace {

TEST(FilesTest, LongPathIsNeverCut) {
    TempFolder folder;
    std::string deep = folder.path.string();
    for (int i = 0; i < 12; ++i) deep += "/ein-recht-langer-ordnername-" + std::to_string(i);
    ASSERT_GT(deep.size(), 300u);
    std::filesystem::create_directories(deep + "/zvk");
    WriteFileBytes(deep + "/zvk/Decker.zvk", DeckerFileBytes({"Tief"}));
    int count = 0;
    EXPECT_EQ(ListRecordFile(deep + "\\zvk\\Decker.zvk", count), 0);
    EXPECT_EQ(count, 1);
}

TEST(FilesTest, TrailingPartRecordGivesShortRead) {
    TempFolder folder;
    RecordBytes bytes = DeckerFileBytes({"A", "B"});
    bytes.resize(bytes.size() + 50, 0);
    WriteZvkFile("Decker.zvk", bytes);
    int count = 0;
    EXPECT_EQ(ListRecordFile("zvk/Decker.zvk", count), 100);
    EXPECT_EQ(count, 2);
}

TEST(FilesTest, EmptyFileIsAtItsEndAtOnce) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", {});
    int count = -1;
    EXPECT_EQ(ListRecordFile("zvk/Decker.zvk", count), 0);
    EXPECT_EQ(count, 0);
}

// Records of 4003 bytes straddle the read-ahead's edges; each must arrive
// whole and in order.
TEST(FilesTest, RecordsAcrossReadAheadEdgesArriveWhole) {
    TempFolder folder;
    constexpr int Count = 40;
    RecordBytes bytes(static_cast<size_t>(DeckRecordSize) * Count);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / DeckRecordSize);
    WriteZvkFile("Decks.zvk", bytes);
    RecordFile file;
    ASSERT_EQ(OpenNamedRecordFile(file, "zvk/Decks.zvk", DeckRecordSize), 0);
    RecordBytes record(DeckRecordSize);
    for (int k = 0; k < Count; ++k) {
        ASSERT_EQ(ReadRecord(file, record.data()), 0);
        ASSERT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + k * DeckRecordSize)) << "record " << k;
    }
    ASSERT_EQ(SeekRecord(file, 17), 0);
    ASSERT_EQ(ReadRecord(file, record.data()), 0);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + 17 * DeckRecordSize));
    bool atEnd = false;
    ASSERT_EQ(AtEndOfFile(file, atEnd), 0);
    EXPECT_FALSE(atEnd);
    EXPECT_EQ(CloseRecordFile(file), 0);
}

TEST(FilesTest, SeekPastTheEndFailsOnlyAtTheNextRead) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"A", "B", "C"}));
    struct Case {
        const char* name;
        int32_t record;
    } cases[] = {{"just past the last record", 3}, {"far past the end", 100000}, {"a negative number", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile file;
        ASSERT_EQ(OpenNamedRecordFile(file, "zvk/Decker.zvk"), 0);
        EXPECT_EQ(SeekRecord(file, c.record), 0);
        uint8_t buffer[DeckerRecordSize];
        EXPECT_EQ(ReadRecord(file, buffer), 100);
        CloseRecordFile(file);
    }
}

TEST(FilesTest, FileShrunkAfterListingGivesShortReadNotOldBytes) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"A", "B", "C"}));
    RecordFile file;
    ASSERT_EQ(OpenNamedRecordFile(file, "zvk/Decker.zvk"), 0);
    uint8_t buffer[DeckerRecordSize];
    for (int k = 0; k < 3; ++k) ASSERT_EQ(ReadRecord(file, buffer), 0);
    std::filesystem::resize_file("zvk/Decker.zvk", DeckerRecordSize);
    ASSERT_EQ(SeekRecord(file, 1), 0);
    EXPECT_EQ(ReadRecord(file, buffer), 100);
    CloseRecordFile(file);
}

// Records beyond what the system can seek are refused with 27 before
// anything is read, alike on both hosts, and the file goes on from where it
// was.
TEST(FilesTest, RecordsPastWhatTheSystemCanSeekGiveTooLarge) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"A", "B"}));
    struct Case {
        const char* name;
        uint64_t first;
    } cases[] = {
        {"a byte position past 64 bits", uint64_t{1} << 62},
        {"a byte position past the furthest offset", (uint64_t{1} << 63) / DeckerRecordSize + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile file;
        ASSERT_EQ(OpenNamedRecordFile(file, "zvk/Decker.zvk"), 0);
        uint8_t buffer[DeckerRecordSize];
        ASSERT_EQ(ReadRecord(file, buffer), 0);
        EXPECT_EQ(ReadRecordsAt(file, c.first, 1, buffer), 27);
        EXPECT_EQ(ReadRecord(file, buffer), 0) << "the second record follows the first";
        bool atEnd = false;
        ASSERT_EQ(AtEndOfFile(file, atEnd), 0);
        EXPECT_TRUE(atEnd);
        CloseRecordFile(file);
    }
}

TEST(FilesTest, CurrentDirectoryIsTheWorkingDirectory) {
    TempFolder folder;
    EXPECT_EQ(TextView(CurrentDirectory(0, 255)), folder.path.string());
    // Too long for the text: the same folder, named relative to itself.
    EXPECT_EQ(TextView(CurrentDirectory(0, 5)), ".");
}

}  // namespace
