// Reading standard input in large pieces and cutting it into lines, each
// packed as it comes and the records written in batches, so that memory
// stays the same whatever the input's length. A bad line ends the run
// before anything reaches the target or standard output.
#include "driver/pack_run.h"

#include <vector>

#include "driver/record_pack.h"
#include "platform/host/error_codes.h"
#include "platform/host/output_pipe.h"
#include "platform/host/terminal.h"
#include "platform/model/name_quoting.h"
#include "records/record_picker.h"

namespace {

constexpr size_t ReadBytes = 256 * 1024;
constexpr size_t WriteBytes = 256 * 1024;
// Far more than the longest line --json writes (a host with raw is under
// 100 KB), so only input of another kind meets it.
constexpr size_t MaxLineBytes = 1024 * 1024;

struct PackState {
    RecordKind kind;
    RecordOutput& output;
    uint64_t maxRecords;
    std::string& message;
    uint64_t lineNumber = 0;
    std::vector<uint8_t> record;
    std::vector<uint8_t> batch;
};

// The target as a message names it: a path given on the command line may
// hold anything, so it is quoted as every name from outside is.
std::string OutputName(const RecordOutput& output) {
    return output.target.empty() ? "standard output" : QuoteName(output.target);
}

int RefuseLine(PackState& state, const std::string& field, const std::string& reason) {
    state.message = "ornivad: standard input line " + std::to_string(state.lineNumber) + ": " +
                    (field.empty() ? "" : field + ": ") + reason;
    return BadInputStatus;
}

// The line for a failed step of the output: where, which step, why.
std::string OutputFailure(const RecordOutput& output, int err) {
    return "ornivad: " + OutputName(output) + ": " + output.failedStep + ": " + SystemErrorText(err);
}

int FailOutput(PackState& state, int err) {
    state.message = OutputFailure(state.output, err);
    return RunCodeForSystemError(err);
}

int WriteBatch(PackState& state) {
    if (int err = WriteRecordOutput(state.output, state.batch.data(), state.batch.size()); err != 0)
        return FailOutput(state, err);
    state.batch.clear();
    return 0;
}

int PackLine(PackState& state, std::string_view line) {
    ++state.lineNumber;
    if (state.lineNumber > state.maxRecords) {
        return RefuseLine(state, "",
                          "more than " + std::to_string(state.maxRecords) + " records; a list numbers at most that");
    }
    PackProblem problem;
    if (!PackRecordLine(state.kind, line, state.record, problem))
        return RefuseLine(state, problem.field, problem.reason);
    state.batch.insert(state.batch.end(), state.record.begin(), state.record.end());
    return state.batch.size() >= WriteBytes ? WriteBatch(state) : 0;
}

// Packs the complete lines at the front of `pending` and keeps the rest.
int PackCompleteLines(PackState& state, std::string& pending) {
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        if (int status = PackLine(state, std::string_view(pending).substr(start, end - start)); status != 0)
            return status;
    }
    pending.erase(0, start);
    if (pending.size() > MaxLineBytes) {
        ++state.lineNumber;
        return RefuseLine(state, "", "longer than " + std::to_string(MaxLineBytes) + " bytes; no record's line is");
    }
    return 0;
}

}  // namespace

int PackLines(RecordKind kind, PackInput input, RecordOutput& output, uint64_t maxRecords, std::string& message) {
    PackState state{kind, output, maxRecords, message, 0, {}, {}};
    std::string pending;
    std::vector<char> buffer(ReadBytes);
    for (;;) {
        size_t got = 0;
        if (int err = input(buffer.data(), buffer.size(), got); err != 0) {
            message = std::string("ornivad: standard input: ") + SystemErrorText(err);
            return RunCodeForSystemError(err);
        }
        if (got == 0) break;
        pending.append(buffer.data(), got);
        if (int status = PackCompleteLines(state, pending); status != 0) return status;
    }
    if (!pending.empty()) {
        if (int status = PackLine(state, pending); status != 0) return status;
    }
    return state.batch.empty() ? 0 : WriteBatch(state);
}

int RunPack(const CommandLine& line) {
    auto writeError = [](const std::string& text) { WriteStandardError(text + "\n"); };
    // A reader of standard output that stops early ends the run as it ends
    // the exports: quietly, by SIGPIPE.
    EndOnClosedPipe();
    WidenStandardOutputPipe();
    if (!line.hasOutput && StandardOutputIsTerminal()) {
        writeError(
            "ornivad: --pack writes binary records, not for a terminal: redirect standard output or use -o FILE");
        return UsageErrorStatus;
    }
    RecordOutput output;
    std::string message;
    if (int err = OpenRecordOutput(output, line.hasOutput ? line.output : ""); err != 0) {
        writeError(OutputFailure(output, err));
        return RunCodeForSystemError(err);
    }
    int status = PackLines(line.kind, ReadStandardInput, output, MaxListedRecords, message);
    if (status == 0) {
        if (int err = FinishRecordOutput(output); err != 0) {
            message = OutputFailure(output, err);
            status = RunCodeForSystemError(err);
        }
    }
    if (status != 0) {
        AbandonRecordOutput(output);
        writeError(message);
    }
    return status;
}
