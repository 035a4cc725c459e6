// The files layer on Windows: the run-time codes of what a name is found to
// be, Windows' errors mapped onto the run-time codes, folder names outside
// the ANSI code page, the current directory's drive letter, paths the
// system has to make whole (doubled backslashes, forward slashes), and
// closing the files left open.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/host/error_codes.h"
#include "platform/host/files.h"
#include "platform/host/windows/wide_text.h"
#include "unit/record_files_fixture.h"

namespace {

TEST(FilesWindowsTest, OpeningGivesTheCodeOfWhatIsFound) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Kr\x94te"}));
    WriteFileBytes("plainfile", {1, 2, 3});
    std::filesystem::create_directories("zvk/Folder.zvk");
    struct Case {
        const char* name;
        std::string tail;
        int expected;
        const char* detail;  // part of the line for standard error
    } cases[] = {
        {"an existing file", "\\zvk\\Decker.zvk", 0, ""},
        {"forward slashes", "/zvk/Decker.zvk", 0, ""},
        {"a doubled backslash, as after a drive's root", "\\\\zvk\\Decker.zvk", 0, ""},
        {"a missing file", "\\zvk\\Hosts.zvk", 2, "\\zvk\\Hosts.zvk: "},
        {"a missing folder", "\\nowhere\\Hosts.zvk", 3, "(start ornivad in the folder that holds the zvk folder)"},
        {"a file where a folder should be", "\\plainfile\\Hosts.zvk", 3, ""},
        {"a folder where the file should be", "\\zvk\\Folder.zvk", 5, "not a regular file"},
    };
    std::string cwd = folder.path.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile file;
        EXPECT_EQ(OpenNamedRecordFile(file, cwd + c.tail), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(CloseRecordFile(file), 0);
        } else {
            EXPECT_NE(DescribeFileError(file, c.expected).find(c.detail), std::string::npos)
                << DescribeFileError(file, c.expected);
        }
    }
}

HANDLE HandleOf(const RecordFile& file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file.descriptor)); }

// The files left open are closed for the tests' scripted end, and only
// they: the handle of a record file closed before may belong to another
// file by then.
TEST(FilesWindowsTest, FilesLeftOpenAreClosedAndNoOtherHandle) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins"}));
    RecordFile closed;
    ASSERT_EQ(OpenNamedRecordFile(closed, "zvk\\Decker.zvk"), 0);
    HANDLE freed = HandleOf(closed);
    ASSERT_EQ(CloseRecordFile(closed), 0);
    HANDLE other = CreateFileW(L"zvk\\Decker.zvk", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    if (other != freed) {
        CloseHandle(other);
        GTEST_SKIP() << "the system gave the closed file's handle to no new file";
    }
    RecordFile left;
    ASSERT_EQ(OpenNamedRecordFile(left, "zvk\\Decker.zvk"), 0);
    CloseRecordFilesLeftOpen();
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(HandleOf(left), &flags)) << "the record file left open is closed";
    EXPECT_TRUE(GetHandleInformation(other, &flags)) << "the handle that took the closed file's value stays open";
    CloseHandle(other);
}

TEST(FilesWindowsTest, ReadOnlyFileIsListed) {
    TempFolder folder;
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins", "Zwei"}));
    ASSERT_TRUE(SetFileAttributesW(L"zvk\\Decker.zvk", FILE_ATTRIBUTE_READONLY));
    int count = 0;
    EXPECT_EQ(ListRecordFile("zvk\\Decker.zvk", count), 0);
    EXPECT_EQ(count, 2);
    SetFileAttributesW(L"zvk\\Decker.zvk", FILE_ATTRIBUTE_NORMAL);
}

// The current directory comes as UTF-8 and goes back to the system as
// UTF-16, so a folder name outside the ANSI code page is found.
TEST(FilesWindowsTest, FolderNamesOutsideTheAnsiCodePageWork) {
    TempFolder folder;
    std::wstring name = L"Gr\u00fc\u00dfe-\u65e5\u672c-\u0416";
    ASSERT_TRUE(CreateDirectoryW(name.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(name.c_str()));
    WriteZvkFile("Decker.zvk", DeckerFileBytes({"Eins"}));
    std::string dir(TextView(CurrentDirectory(0, 255)));
    EXPECT_TRUE(dir.ends_with("\\" + Utf8FromWide(name))) << dir;
    int count = 0;
    EXPECT_EQ(ListRecordFile(dir + "\\zvk\\Decker.zvk", count), 0);
    EXPECT_EQ(count, 1);
    SetCurrentDirectoryW(folder.path.wstring().c_str());
}

TEST(FilesWindowsTest, TheCurrentDriveLetterIsUpperCase) {
    TempFolder folder;
    std::wstring lower = folder.path.wstring();
    ASSERT_GE(lower.size(), 2u);
    ASSERT_EQ(lower[1], L':');
    lower[0] = static_cast<wchar_t>(towlower(lower[0]));
    ASSERT_TRUE(SetCurrentDirectoryW(lower.c_str()));
    std::string dir(TextView(CurrentDirectory(0, 255)));
    ASSERT_GE(dir.size(), 3u);
    EXPECT_TRUE(dir[0] >= 'A' && dir[0] <= 'Z') << dir;
    EXPECT_EQ(dir.substr(1, 2), ":\\");
}

TEST(FilesWindowsTest, WindowsErrorsMapOntoTheRunTimeCodes) {
    struct Case {
        const char* name;
        int err;
        int code;
    } cases[] = {
        {"file not found", ERROR_FILE_NOT_FOUND, 2},
        {"path not found", ERROR_PATH_NOT_FOUND, 3},
        {"a bad name on the path", ERROR_INVALID_NAME, 3},
        {"a folder name that is no folder", ERROR_DIRECTORY, 3},
        {"a network path not there", ERROR_BAD_NETPATH, 3},
        {"too many open files", ERROR_TOO_MANY_OPEN_FILES, 4},
        {"access denied", ERROR_ACCESS_DENIED, 5},
        {"write-protected, the first device error", ERROR_WRITE_PROTECT, 150},
        {"drive not ready", ERROR_NOT_READY, 152},
        {"general failure, the last device error", ERROR_GEN_FAILURE, 162},
        {"a sharing violation passes through", ERROR_SHARING_VIOLATION, 32},
        {"an invalid handle passes through", ERROR_INVALID_HANDLE, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCodeForSystemError(c.err), c.code);
    }
}

}  // namespace
