// The files layer on the POSIX host's file system: the run-time codes of
// missing names and of names that are no record files (pipes, sockets,
// devices, link loops), opening for reading only, names matched regardless
// of case, a backslash in a folder's own name, and closing the files left
// open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/host/files.h"
#include "record_files_fixture.h"

namespace {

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
        EXPECT_EQ(OpenNamedRecordFile(file, path), c.expected);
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
    ASSERT_EQ(OpenNamedRecordFile(file, "zvk\\Decker.zvk"), 0);
    EXPECT_EQ(fcntl(file.descriptor, F_GETFL) & O_ACCMODE, O_RDONLY);
    CloseRecordFile(file);
    int count = 0;
    EXPECT_EQ(ListRecordFile("zvk\\Decker.zvk", count), 0);
    EXPECT_EQ(count, 2);
}

// The files left open are closed for the tests' scripted end, and only
// they: the number of a record file closed before may belong to another
// descriptor by then.
TEST(FilesTest, FilesLeftOpenAreClosedAndNoOtherDescriptor) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins"}));
    RecordFile closed;
    ASSERT_EQ(OpenNamedRecordFile(closed, "zvk\\Decker.zvk"), 0);
    int freed = closed.descriptor;
    ASSERT_EQ(CloseRecordFile(closed), 0);
    int other = open("zvk/Decker.zvk", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(other, freed) << "the lowest free number is taken again";
    RecordFile left;
    ASSERT_EQ(OpenNamedRecordFile(left, "zvk\\Decker.zvk"), 0);
    CloseRecordFilesLeftOpen();
    EXPECT_EQ(fcntl(left.descriptor, F_GETFD), -1) << "the record file left open is closed";
    EXPECT_NE(fcntl(other, F_GETFD), -1) << "the descriptor that took the closed file's number stays open";
    close(other);
}

TEST(FilesTest, NamesDifferingInCaseAreFoundWhenTheMatchIsSingle) {
    TempFolder folder;
    std::filesystem::create_directories("ZVK");
    WriteFileBytes("ZVK/DECKER.ZVK", DeckerFileBytes({"Gro\xE1"}));
    RecordFile file;
    EXPECT_EQ(OpenNamedRecordFile(file, folder.path.string() + "\\zvk\\Decker.zvk"), 0);
    EXPECT_EQ(file.systemPath, folder.path.string() + "/ZVK/DECKER.ZVK");
    CloseRecordFile(file);

    // Two folders that both match: neither is guessed.
    std::filesystem::create_directories("Zvk");
    EXPECT_EQ(OpenNamedRecordFile(file, folder.path.string() + "\\zvk\\Decker.zvk"), 3);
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
        EXPECT_EQ(ListRecordFile(path, count), 0);
        EXPECT_EQ(count, c.records);
    }
    int count = 0;
    EXPECT_EQ(ListRecordFile(".\\zvk\\Decker.zvk", count), 0) << "the relative form turns every backslash";
    EXPECT_EQ(count, 1);
    std::filesystem::current_path(folder.path);
}

}  // namespace
