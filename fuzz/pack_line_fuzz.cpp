// Fuzz target: arbitrary bytes as --pack's standard input, cut into lines
// as PackLines cuts them (at each line feed, the last piece without one),
// and every line packed as a host, a deck and a decker record through
// PackRecordLine, the program's own step for a line, in memory. Besides the
// sanitizers it checks what must hold for any line:
// - a refused line has a reason, and the error line made of it holds no
//   control character that would act on the terminal showing it;
// - an accepted line gives exactly one record of its kind's size;
// - that record's --json --raw line packs back to the same bytes, and its
//   --json line without raw packs to a record whose --json line is the
//   same; a line packed from its fields gives that very record again.
// The other targets are record_file_fuzz.cpp, input_decoder_fuzz.cpp and
// console_fuzz.cpp.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "driver/record_json.h"
#include "driver/record_pack.h"
#include "records/record_kinds.h"

namespace {

// A fault the sanitizers cannot see: stop as they do, with the input saved.
[[noreturn]] void Fail(RecordKind kind, const char* what, std::string_view line) {
    std::fprintf(stderr, "pack_line_fuzz: %s record: %s\nline: %.*s\n", RecordKindOf(kind).word, what,
                 static_cast<int>(line.size()), line.data());
    std::abort();
}

// C0 controls, DEL, and the C1 controls as UTF-8 (0xC2 0x80..0x9F).
bool HoldsTerminalControl(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F) return true;
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) return true;
    }
    return false;
}

// The record's export line, without its line feed.
std::string ExportLine(RecordKind kind, const std::vector<uint8_t>& record, bool withRaw) {
    std::string line;
    AppendRecordJson(line, kind, 0, record.data(), withRaw);
    if (line.empty() || line.back() != '\n') Fail(kind, "an export line without its line feed", line);
    line.pop_back();
    return line;
}

// Packs a line the export wrote; it must be taken.
std::vector<uint8_t> PackExported(RecordKind kind, const std::string& line) {
    std::vector<uint8_t> record;
    PackProblem problem;
    if (!PackRecordLine(kind, line, record, problem)) {
        std::string why = "an exported line refused: " + problem.field + ": " + problem.reason;
        Fail(kind, why.c_str(), line);
    }
    return record;
}

// Asks nothing of whether `line` is taken, only that either outcome is sound.
void CheckLine(RecordKind kind, std::string_view line) {
    std::vector<uint8_t> record;
    PackProblem problem;
    bool taken = false;
    try {
        taken = PackRecordLine(kind, line, record, problem);
    } catch (const std::exception& escaped) {
        // Nothing above PackRecordLine catches: the program would abort.
        std::string why = std::string("an exception escaped: ") + escaped.what();
        Fail(kind, why.c_str(), line);
    }
    if (!taken) {
        if (problem.reason.empty()) Fail(kind, "refused without a reason", line);
        if (HoldsTerminalControl(problem.field) || HoldsTerminalControl(problem.reason))
            Fail(kind, "the error line holds a terminal control", line);
        return;
    }
    if (record.size() != RecordKindOf(kind).layout.size) Fail(kind, "a record of the wrong size", line);
    if (PackExported(kind, ExportLine(kind, record, true)) != record)
        Fail(kind, "--json --raw packed again gives other bytes", line);
    const std::string fields = ExportLine(kind, record, false);
    const std::vector<uint8_t> fromFields = PackExported(kind, fields);
    if (ExportLine(kind, fromFields, false) != fields) Fail(kind, "--json packed again shows other fields", line);
    // Only "raw" carries the bytes the fields leave out (filler behind a
    // text, a host's unread stretch): without it the record is its fields.
    if (!nlohmann::json::parse(line).contains("raw") && fromFields != record)
        Fail(kind, "a record from fields is not its own --json packed", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        for (RecordKind kind : {RecordKind::Hosts, RecordKind::Decks, RecordKind::Deckers}) CheckLine(kind, line);
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
