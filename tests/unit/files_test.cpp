// The files layer on a real file system: the run-time codes of missing
// names, damaged files and names that are no record files, opening for
// reading only, case-insensitive names, long paths, and whole records read
// through the read-ahead.
#include "platform/host/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "record_files_fixture.h"

namespace {

int Open(RecordFile& file, std::string_view name, uint16_t recordSize = DeckerRecordSize) {
    NameRecordFile(file, name);
    return OpenRecordFile(file, recordSize);
}

// Opens `name` and reads records until the end, as the picker does; the
// first non-zero code, or 0.
int ListAll(std::string_view name, int& count) {
    RecordFile file;
    count = 0;
    if (int code = Open(file, name); code != 0) return code;
    for (;;) {
        bool atEnd = false;
        if (int code = AtEndOfFile(file, atEnd); code != 0) return code;
        if (atEnd) break;
        uint8_t buffer[DeckerRecordSize];
        if (int code = ReadRecord(file, buffer); code != 0) return code;
        ++count;
    }
    return CloseRecordFile(file);
}

// A listening Unix socket at `path`, left open for the test's life.
void MakeSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

TEST(FilesTest, OpeningGivesTheCodeOfWhatIsFound) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Kr\x94te"}));
    WriteFileBytes("plainfile", {1, 2, 3});
    std::filesystem::create_directories("zvk/Folder.zvk");
    ASSERT_EQ(mkfifo("zvk/Pipe.zvk", 0644), 0);
    MakeSocket("zvk/Socket.zvk");
    std::filesystem::create_symlink("Loop2.zvk", "zvk/Loop1.zvk");
    std::filesystem::create_symlink("Loop1.zvk", "zvk/Loop2.zvk");
    struct Case {
        const char* name;
        std::string path;
        int expected;
        const char* detail;  // part of the line for standard error
    } cases[] = {
        {"an existing file", "\\zvk\\Decker.zvk", 0, ""},
        {"a missing file", "\\zvk\\Hosts.zvk", 2, "/zvk/Hosts.zvk: No such file"},
        {"a missing folder", "\\nowhere\\Hosts.zvk", 3, "/nowhere/Hosts.zvk: No such file"},
        {"a folder missing deeper down", "\\zvk\\sub\\Hosts.zvk", 3, "No such file"},
        {"a file where a folder should be", "\\plainfile\\Hosts.zvk", 3, "Not a directory"},
        {"a folder where the file should be", "\\zvk\\Folder.zvk", 5, "not a regular file"},
        {"a pipe (without waiting for a writer)", "\\zvk\\Pipe.zvk", 5, "not a regular file"},
        {"a device", "/dev/null", 5, "/dev/null: not a regular file"},
        {"a socket", "\\zvk\\Socket.zvk", 5, "not a regular file"},
        {"links that go round in a circle", "\\zvk\\Loop1.zvk", 3, "Too many levels of symbolic links"},
    };
    std::string cwd = folder.path.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile file;
        std::string path = c.path.starts_with('/') ? c.path : cwd + c.path;
        EXPECT_EQ(Open(file, path), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(CloseRecordFile(file), 0);
        } else {
            EXPECT_NE(DescribeFileError(file, c.expected).find(c.detail), std::string::npos);
        }
    }
}

TEST(FilesTest, ReadOnlyFileIsOpenedForReadingAndListed) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins", "Zwei"}));
    ASSERT_EQ(chmod("zvk/Decker.zvk", 0444), 0);
    RecordFile file;
    ASSERT_EQ(Open(file, "zvk\\Decker.zvk"), 0);
    EXPECT_EQ(fcntl(file.descriptor, F_GETFL) & O_ACCMODE, O_RDONLY);
    CloseRecordFile(file);
    int count = 0;
    EXPECT_EQ(ListAll("zvk\\Decker.zvk", count), 0);
    EXPECT_EQ(count, 2);
}

TEST(FilesTest, NamesDifferingInCaseAreFoundWhenTheMatchIsSingle) {
    TempFolder folder;
    std::filesystem::create_directories("ZVK");
    WriteFileBytes("ZVK/DECKER.ZVK", DeckerFileBytes({"Gro\xE1"}));
    RecordFile file;
    EXPECT_EQ(Open(file, folder.path.string() + "\\zvk\\Decker.zvk"), 0);
    EXPECT_EQ(file.systemPath, folder.path.string() + "/ZVK/DECKER.ZVK");
    CloseRecordFile(file);

    // Two folders that both match: neither is guessed.
    std::filesystem::create_directories("Zvk");
    EXPECT_EQ(Open(file, folder.path.string() + "\\zvk\\Decker.zvk"), 3);
}

TEST(FilesTest, LongPathIsNeverCut) {
    TempFolder folder;
    std::string deep = folder.path.string();
    for (int i = 0; i < 12; ++i) deep += "/ein-recht-langer-ordnername-" + std::to_string(i);
    ASSERT_GT(deep.size(), 300u);
    std::filesystem::create_directories(deep + "/zvk");
    WriteFileBytes(deep + "/zvk/Decker.zvk", DeckerFileBytes({"Tief"}));
    int count = 0;
    EXPECT_EQ(ListAll(deep + "\\zvk\\Decker.zvk", count), 0);
    EXPECT_EQ(count, 1);
}

TEST(FilesTest, TrailingPartRecordGivesShortRead) {
    TempFolder folder;
    RecordBytes bytes = DeckerFileBytes({"A", "B"});
    bytes.resize(bytes.size() + 50, 0);
    WriteZvkFile("Decker.zvk", bytes);
    int count = 0;
    EXPECT_EQ(ListAll("zvk/Decker.zvk", count), 100);
    EXPECT_EQ(count, 2);
}

TEST(FilesTest, EmptyFileIsAtItsEndAtOnce) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", {});
    int count = -1;
    EXPECT_EQ(ListAll("zvk/Decker.zvk", count), 0);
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
    ASSERT_EQ(Open(file, "zvk/Decks.zvk", DeckRecordSize), 0);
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
        ASSERT_EQ(Open(file, "zvk/Decker.zvk"), 0);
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
    ASSERT_EQ(Open(file, "zvk/Decker.zvk"), 0);
    uint8_t buffer[DeckerRecordSize];
    for (int k = 0; k < 3; ++k) ASSERT_EQ(ReadRecord(file, buffer), 0);
    ASSERT_EQ(truncate("zvk/Decker.zvk", DeckerRecordSize), 0);
    ASSERT_EQ(SeekRecord(file, 1), 0);
    EXPECT_EQ(ReadRecord(file, buffer), 100);
    CloseRecordFile(file);
}

TEST(FilesTest, CurrentDirectoryIsTheWorkingDirectory) {
    TempFolder folder;
    EXPECT_EQ(TextView(CurrentDirectory(0, 255)), folder.path.string());
    // Too long for the text: the same folder, named relative to itself.
    EXPECT_EQ(TextView(CurrentDirectory(0, 5)), ".");
}

}  // namespace

namespace {

// Only the backslashes of the file tail are separators: the current
// directory's own name may hold one, and must not lead to another folder.
TEST(FilesTest, ABackslashInTheCurrentDirectorysNameIsNoSeparator) {
    TempFolder folder;
    std::filesystem::create_directories("a\\b/zvk");
    std::filesystem::create_directories("a/b/zvk");
    WriteFileBytes("a\\b/zvk/Decker.zvk", DeckerFileBytes({"Richtig"}));
    WriteFileBytes("a/b/zvk/Decker.zvk", DeckerFileBytes({"Falsch", "Falsch"}));
    std::filesystem::current_path("a\\b");
    struct Case {
        const char* name;
        std::string tail;
        int records;
    } cases[] = {
        {"the tail after the directory", "\\zvk\\Decker.zvk", 1},
        {"the tail after the directory, case matched", "\\ZVK\\decker.zvk", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = 0;
        std::string path = std::string(TextView(CurrentDirectory(0, 255))) + c.tail;
        EXPECT_EQ(ListAll(path, count), 0);
        EXPECT_EQ(count, c.records);
    }
    int count = 0;
    EXPECT_EQ(ListAll(".\\zvk\\Decker.zvk", count), 0) << "the relative form turns every backslash";
    EXPECT_EQ(count, 1);
    std::filesystem::current_path(folder.path);
}

}  // namespace
