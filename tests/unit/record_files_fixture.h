// Helpers for the tests that need record files: a fresh temporary folder
// made the current directory for the test's lifetime, and small makers of
// record files; the records themselves are record_makers.h. The bytes come
// from tools/zvk_writer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "record_makers.h"
#include "zvk_writer/zvk_writer.h"

// A temporary folder that is the current directory while the object lives.
struct TempFolder {
    std::filesystem::path previous;
    std::filesystem::path path;

    TempFolder() {
        previous = std::filesystem::current_path();
        std::random_device random;
        do {
            path = std::filesystem::temp_directory_path() / ("ornivad-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path));
        std::filesystem::current_path(path);
    }
    ~TempFolder() {
        // A pick that a test stopped midway leaves its file open, where the
        // end of the process would close it; Windows cannot remove a folder
        // that holds an open file.
        CloseRecordFilesLeftOpen();
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// Decker records named `names`, with skills 0, 1, 2, ... in file order.
inline RecordBytes DeckerFileBytes(const std::vector<std::string>& names) {
    std::vector<RecordBytes> records;
    for (size_t i = 0; i < names.size(); ++i)
        records.push_back(EncodeDeckerRecord(MakeDecker(names[i], static_cast<int>(i))));
    return JoinRecords(records);
}

// Writes `bytes` as zvk/<file> below the current directory.
inline void WriteZvkFile(const std::string& file, const RecordBytes& bytes) {
    std::filesystem::create_directories("zvk");
    ASSERT_TRUE(WriteFileBytes("zvk/" + file, bytes));
}

// "Name 1", "Name 2", ... "Name count".
inline std::vector<std::string> NumberedNames(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(stem + " " + std::to_string(i));
    return names;
}

// A screen row as the test expects it: the text padded with blanks to 80.
inline std::string Row(std::string text) {
    text.resize(80, ' ');
    return text;
}

// Names `file` and opens it with records of `recordSize` bytes.
inline int OpenNamedRecordFile(RecordFile& file, std::string_view name, uint16_t recordSize = DeckerRecordSize) {
    NameRecordFile(file, name);
    return OpenRecordFile(file, recordSize);
}

// Opens `name` and reads records until the end, as the picker does; the
// first non-zero code, or 0, with the records read in `count`.
inline int ListRecordFile(std::string_view name, int& count) {
    RecordFile file;
    count = 0;
    if (int code = OpenNamedRecordFile(file, name); code != 0) return code;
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
