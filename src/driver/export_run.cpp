// Reading a whole record file for the export, and writing the export's
// bytes to standard output. The file is read first, whole, so that a
// damaged file gives its error line and no half of the output.
#include "driver/export_run.h"

#include <cstring>

#include "driver/record_json.h"
#include "platform/host/error_codes.h"
#include "platform/host/files.h"
#include "platform/host/terminal.h"
#include "records/record_picker.h"

namespace {

RecordFileRead FailedRead(RecordFileRead read, const RecordFile& file, int code) {
    read.code = code;
    read.message = "ornivad: " + DescribeFileError(file, code);
    read.records.clear();
    return read;
}

void WriteErrorLine(const std::string& line) { WriteStandardError(line + "\n"); }

std::string ExportText(const CommandLine& line, const RecordBytesList& records) {
    if (line.mode == RunMode::Json) return JsonLines(line.kind, records);
    if (line.mode == RunMode::Names) return NameLines(line.kind, records);
    return PrintedSheets(line.kind, records, line.hasName ? &line.name : nullptr);
}

}  // namespace

RecordFileRead ReadAllRecords(RecordKind kind) {
    const RecordKindEntry& entry = RecordKindOf(kind);
    RecordFileRead read;
    RecordFile file;
    NameRecordFile(file, RecordPath(MakeText(entry.fileTail)));
    if (int code = OpenRecordFile(file, entry.layout.size); code != 0) return FailedRead(read, file, code);
    for (;;) {
        bool atEnd = false;
        if (int code = AtEndOfFile(file, atEnd); code != 0) return FailedRead(read, file, code);
        if (atEnd) break;
        std::vector<uint8_t> record(entry.layout.size);
        if (int code = ReadRecord(file, record.data()); code != 0) return FailedRead(read, file, code);
        read.records.push_back(std::move(record));
    }
    if (int code = CloseRecordFile(file); code != 0) return FailedRead(read, file, code);
    return read;
}

int RunExport(const CommandLine& line) {
    // A closed pipe ends the program as it ends other filters, even when
    // the caller left SIGPIPE ignored.
    EndOnClosedPipe();
    RecordFileRead read = ReadAllRecords(line.kind);
    if (read.code != 0) {
        WriteErrorLine(read.message);
        return read.code;
    }
    std::string text = ExportText(line, read.records);
    if (int err = WriteStandardOutput(text); err != 0) {
        WriteErrorLine(std::string("ornivad: standard output: ") + std::strerror(err));
        return RunCodeForSystemError(err);
    }
    return line.hasName && text.empty() ? NoRecordMatchedStatus : 0;
}
