// Parsing the terminal's answer about synchronised updates;
// synchronized_update.h gives the answer's form and meaning.
#include "platform/host/synchronized_update.h"

namespace {

constexpr std::string_view ReplyStart = "\x1b[?2026;";

}  // namespace

SyncReply ParseSyncReply(std::string_view bytes) {
    size_t common = std::min(bytes.size(), ReplyStart.size());
    if (bytes.substr(0, common) != ReplyStart.substr(0, common)) return {};
    if (bytes.size() <= ReplyStart.size()) return {SyncReplyKind::NeedMore, 0};
    size_t at = ReplyStart.size();
    int value = 0;
    size_t digits = 0;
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
    return {usable ? SyncReplyKind::Supported : SyncReplyKind::Unsupported, static_cast<int>(at + 1)};
}
