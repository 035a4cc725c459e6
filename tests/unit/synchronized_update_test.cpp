// Parsing the terminal's answer about synchronised updates, whole, cut short
// and mistaken for other input.
#include "platform/host/synchronized_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each row is parsed on its own, with nothing carried over, so a cut answer has to be recognised
// from its bytes alone.
TEST(SynchronizedUpdate, ParsesTheAnswer) {
    struct Case {
        const char* name;
        std::string_view bytes;
        // Values 1 and 2 mean usable, 0 and 4 do not. A correct beginning, even an empty one, is
        // NeedMore; a byte that cannot belong to the answer makes it NotAReply, as the 7 in 2027
        // does.
        SyncReplyKind kind;
        // Bytes the answer takes up, so a caller knows where the keys resume: with "q" after it
        // the input is 12 bytes but the length stays 11. It is 0 when there is no whole answer.
        int length;
    };
    // clang-format off
    const Case cases[] = {
        {"reset: usable",               "\x1b[?2026;2$y",        SyncReplyKind::Supported,   11},
        {"set: usable",                 "\x1b[?2026;1$y",        SyncReplyKind::Supported,   11},
        {"not recognised",              "\x1b[?2026;0$y",        SyncReplyKind::Unsupported, 11},
        {"permanently reset",           "\x1b[?2026;4$y",        SyncReplyKind::Unsupported, 11},
        {"keys after it stay",          "\x1b[?2026;2$yq",       SyncReplyKind::Supported,   11},
        {"cut after ESC",               "\x1b",                  SyncReplyKind::NeedMore,    0},
        {"cut in the mode",             "\x1b[?20",              SyncReplyKind::NeedMore,    0},
        {"cut before the value",        "\x1b[?2026;",           SyncReplyKind::NeedMore,    0},
        {"cut before $",                "\x1b[?2026;2",          SyncReplyKind::NeedMore,    0},
        {"cut before y",                "\x1b[?2026;2$",         SyncReplyKind::NeedMore,    0},
        {"another mode's answer",       "\x1b[?2027;2$y",        SyncReplyKind::NotAReply,   0},
        {"a cursor key",                "\x1b[A",                SyncReplyKind::NotAReply,   0},
        {"a typed letter",              "q",                     SyncReplyKind::NotAReply,   0},
        {"no value",                    "\x1b[?2026;$y",         SyncReplyKind::NotAReply,   0},
        {"wrong final",                 "\x1b[?2026;2$z",        SyncReplyKind::NotAReply,   0},
        {"nothing",                     "",                      SyncReplyKind::NeedMore,    0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the row in a failure, since the loop goes on to the next row after a failed
        // EXPECT.
        SCOPED_TRACE(c.name);
        SyncReply reply = ParseSyncReply(c.bytes);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.length, c.length);
    }
}

// The answer arrives among keys and may be cut across reads; the keys around
// it reach the decoder whole and in order, the answer never.
TEST(SynchronizedUpdate, AnswerTakenOutOfTheInput) {
    struct Case {
        const char* name;
        // Each element is one call of the filter, so where the strings are split is where the
        // answer is cut.
        std::vector<std::string> reads;
        std::string keys;  // all reads' keys joined
        // Stays false when ESC ends a read: that ESC goes out at once as a key, and the rest, no
        // longer led by ESC, follows as plain input. Once true, a second identical answer passes
        // through as keys.
        bool answered;
        // Means something only together with answered: value 0 gives answered but not supported.
        bool supported;
    };
    // clang-format off
    const Case cases[] = {
        {"alone",                   {"\x1b[?2026;2$y"},                      "",             true,  true},
        {"among keys",              {"a\x1b[A\x1b[?2026;0$yb"},              "a\x1b[Ab",     true,  false},
        {"cut after ESC [ ?",       {"x\x1b[?", "2026;2$yq"},                "xq",           true,  true},
        {"cut before the final",    {"\x1b[?2026;1$", "y\x1b[B"},            "\x1b[B",       true,  true},
        {"cut in three",            {"\x1b[?20", "26;", "2$y"},              "",             true,  true},
        {"cut after ESC: an Esc key is never held", {"\x1b", "[?2026;2$y"}, "\x1b[?2026;2$y", false, false},
        {"never answered",          {"abc", "\x1b[<0;1;1M"},                 "abc\x1b[<0;1;1M", false, false},
        {"keys after the answer",   {"\x1b[?2026;2$y", "\x1b[?2026;2$y"},    "\x1b[?2026;2$y", true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One filter serves all reads of a row, because it must remember an unfinished answer
        // between calls; a new one per row keeps an earlier answer from counting.
        SyncReplyFilter filter;
        std::string keys;
        // For "cut before the final", the second read's y completes the answer and only the cursor
        // key after it is left to join.
        for (const std::string& read : c.reads) keys += FilterSyncReply(filter, read);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(filter.answered, c.answered);
        EXPECT_EQ(filter.supported, c.supported);
    }
}
