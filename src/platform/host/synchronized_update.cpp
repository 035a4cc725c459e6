// Parsing the terminal's answer about synchronised updates;
// synchronized_update.h gives the answer's form and meaning.
#include "platform/host/synchronized_update.h"

namespace {

constexpr std::string_view ReplyStart = "\x1b[?2026;";

// "ESC [ ?": from here on a cut-off answer is held rather than passed on.
constexpr size_t HeldFrom = 3;

}  // namespace

// Compares only the length both share, so a cut-off start, even empty input, gives NeedMore and a
// differing byte NotAReply.
SyncReply ParseSyncReply(std::string_view bytes) {
    size_t common = std::min(bytes.size(), ReplyStart.size());
    if (bytes.substr(0, common) != ReplyStart.substr(0, common)) return {};
    if (bytes.size() <= ReplyStart.size()) return {SyncReplyKind::NeedMore, 0};
    size_t at = ReplyStart.size();
    int value = 0;
    size_t digits = 0;
    // Three digits at most keep the value small; a fourth then fails the '$' test.
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 3) {
        value = value * 10 + (bytes[at] - '0');
        ++at;
        ++digits;
    }
    if (at == bytes.size()) return {SyncReplyKind::NeedMore, 0};
    if (digits == 0 || bytes[at] != '$') return {};
    if (++at == bytes.size()) return {SyncReplyKind::NeedMore, 0};
    if (bytes[at] != 'y') return {};
    bool usable = value == 1 || value == 2;
    // For "ESC [ ? 2026 ; 2 $ y" the digit is at index 8 and the 'y' at 10, so the length is 11.
    return {usable ? SyncReplyKind::Supported : SyncReplyKind::Unsupported, static_cast<int>(at + 1)};
}

std::string FilterSyncReply(SyncReplyFilter& filter, std::string_view bytes) {
    if (filter.answered) return std::string(bytes);
    std::string input = filter.held;
    input += bytes;
    // Emptied before the scan, so held bytes are never joined twice.
    filter.held.clear();
    std::string keys;
    for (size_t at = 0; at < input.size(); ++at) {
        if (input[at] == '\x1b') {
            std::string_view rest = std::string_view(input).substr(at);
            SyncReply reply = ParseSyncReply(rest);
            if (reply.kind == SyncReplyKind::Supported || reply.kind == SyncReplyKind::Unsupported) {
                filter.answered = true;
                filter.supported = reply.kind == SyncReplyKind::Supported;
                keys += rest.substr(static_cast<size_t>(reply.length));
                return keys;
            }
            // NeedMore means the rest runs to the end of the input, so no key follows it. At most
            // 12 bytes are held (8, three digits, '$'), which fits the caller's AnswerRoom of 16.
            if (reply.kind == SyncReplyKind::NeedMore && rest.size() >= HeldFrom) {
                filter.held = rest;
                return keys;
            }
        }
        // An ESC that starts something else passes too, and the scan goes on behind it.
        keys += input[at];
    }
    return keys;
}
