// Synchronised updates: a terminal that has them holds its screen between
// the begin and end marks, so a user never sees half an update. Whether it
// has them is asked once (a DECRQM request for private mode 2026) and its
// answer parsed here; the terminal layer sends the request and routes the
// answer, and screen_update.h's caller wraps each update in the marks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view SynchronizedUpdateQuery = "\x1b[?2026$p";
constexpr std::string_view SynchronizedUpdateBegin = "\x1b[?2026h";
constexpr std::string_view SynchronizedUpdateEnd = "\x1b[?2026l";

enum class SyncReplyKind : uint8_t {
    Supported,    // the terminal knows the mode (set or reset)
    Unsupported,  // it answered, but does not know the mode or cannot change it
    NotAReply,    // the bytes do not start with the answer
    NeedMore,     // they start like the answer but end too soon
};

struct SyncReply {
    SyncReplyKind kind = SyncReplyKind::NotAReply;
    int length = 0;  // bytes of the answer, when Supported or Unsupported
};

// Parses the answer "ESC [ ? 2026 ; Ps $ y" at the start of `bytes`. Ps 1
// (set) and 2 (reset) mean the mode can be used; 0 (not recognised), 3 and
// 4 (permanently set or reset) that wrapping updates would do nothing.
SyncReply ParseSyncReply(std::string_view bytes);

// Takes the answer out of what the terminal sends, wherever it stands, so
// it never reaches the input decoder as a keystroke. Once it has come, all
// bytes pass as they are.
struct SyncReplyFilter {
    std::string held;  // the start of an answer cut off at the end of a read
    bool answered = false;
    bool supported = false;
};

// The bytes of one read without the answer. An answer cut off at the end is
// held for the next read once it has begun with "ESC [ ?", which no key or
// mouse report sends; anything shorter (a lone Esc key) passes at once.
std::string FilterSyncReply(SyncReplyFilter& filter, std::string_view bytes);
