// Streaming the export: a page of whole records at a time into one buffer,
// each record's lines appended to an output buffer that goes out whenever it
// holds ExportWriteBytes. The size is checked first, so a part-record at the
// end is refused before the first line; only a read that fails under way
// (the system's error, or a file that shrank since it was opened) comes
// after records that were already written.
#include "driver/export_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/record_json.h"
#include "driver/sheet_print.h"
#include "platform/host/error_codes.h"
#include "platform/host/files.h"
#include "platform/host/output_pipe.h"
#include "platform/host/terminal.h"
#include "records/record_picker.h"

namespace {

struct ExportRun {
    const CommandLine& line;
    RecordFile file;
    std::vector<uint8_t> page;
    std::string out;
    SheetRows rows;
    bool sheetWritten = false;
};

int FailFile(const RecordFile& file, int code) {
    WriteStandardError("ornivad: " + DescribeFileError(file, code) + "\n");
    return code;
}

int FlushOutput(ExportRun& run) {
    if (int status = WriteStandardOutputOrSay(run.out); status != 0) return status;
    run.out.clear();
    return 0;
}

void AppendRecord(ExportRun& run, int64_t number, const uint8_t* bytes) {
    const CommandLine& line = run.line;
    if (line.mode == RunMode::Json) {
        AppendRecordJson(run.out, line.kind, number, bytes, line.raw);
        return;
    }
    if (line.mode == RunMode::Names) {
        AppendNameLine(run.out, line.kind, bytes);
        return;
    }
    AppendMatchingSheet(run.out, line.kind, bytes, line.hasName ? &line.name : nullptr, run.rows, run.sheetWritten);
}

// The whole records from the first on; a failed read is written after the
// output of the records before it.
int ExportRecords(ExportRun& run, uint64_t count) {
    const uint16_t size = run.file.recordSize;
    const uint64_t perPage = std::max<uint64_t>(1, ExportPageBytes / size);
    run.page.resize(perPage * size);
    for (uint64_t first = 0; first < count; first += perPage) {
        uint32_t pageCount = static_cast<uint32_t>(std::min(perPage, count - first));
        if (int code = ReadRecordsAt(run.file, first, pageCount, run.page.data()); code != 0) {
            if (int status = FlushOutput(run); status != 0) return status;
            return FailFile(run.file, code);
        }
        for (uint32_t i = 0; i < pageCount; ++i) {
            AppendRecord(run, static_cast<int64_t>(first + i), run.page.data() + static_cast<size_t>(i) * size);
            if (run.out.size() >= ExportWriteBytes) {
                if (int status = FlushOutput(run); status != 0) return status;
            }
        }
    }
    return FlushOutput(run);
}

// The count of whole records; a part-record at the end is read as the
// viewers read it, so it gives their short read and message.
int CountWholeRecords(ExportRun& run, uint64_t& count) {
    uint64_t size = 0;
    if (int code = RecordFileSize(run.file, size); code != 0) return code;
    count = size / run.file.recordSize;
    if (size % run.file.recordSize == 0) return 0;
    run.page.resize(run.file.recordSize);
    return ReadRecordsAt(run.file, count, 1, run.page.data());
}

}  // namespace

int WriteStandardOutputOrSay(std::string_view text) {
    int err = WriteStandardOutput(text);
    if (err == 0) return 0;
    WriteStandardError(std::string("ornivad: standard output: ") + SystemErrorText(err) + "\n");
    return RunCodeForSystemError(err);
}

int RunExport(const CommandLine& line) {
    // A closed pipe ends the program as it ends other filters, even when
    // the caller left SIGPIPE ignored.
    EndOnClosedPipe();
    WidenStandardOutputPipe();
    const RecordKindEntry& entry = RecordKindOf(line.kind);
    ExportRun run{line, {}, {}, {}, {}, false};
    run.out.reserve(ExportWriteBytes * 2);
    NameRecordFile(run.file, RecordPath(MakeText(entry.fileTail)));
    if (int code = OpenRecordFile(run.file, entry.layout.size); code != 0) return FailFile(run.file, code);
    uint64_t count = 0;
    if (int code = CountWholeRecords(run, count); code != 0) return FailFile(run.file, code);
    if (int status = ExportRecords(run, count); status != 0) return status;
    if (int code = CloseRecordFile(run.file); code != 0) return FailFile(run.file, code);
    return line.hasName && !run.sheetWritten ? NoRecordMatchedStatus : 0;
}
