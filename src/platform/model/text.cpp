// Construction and comparison of length-prefixed texts.
#include "platform/model/text.h"

#include <algorithm>
#include <cstring>

// Cuts input to 255 bytes, the most the one-byte length can count, and compares through views of
// the used bytes.
Text MakeTextFromBytes(const uint8_t* bytes, int count, int capacity) {
    Text t;
    // A negative count or capacity gives an empty text.
    int n = std::clamp(std::min(count, capacity), 0, MaxTextLength);
    t.length = static_cast<uint8_t>(n);
    if (n > 0) std::memcpy(t.chars, bytes, static_cast<size_t>(n));
    return t;
}

Text MakeText(std::string_view s) {
    // Limits the size before narrowing to int, so a huge one can't turn negative.
    return MakeTextFromBytes(reinterpret_cast<const uint8_t*>(s.data()),
                             static_cast<int>(std::min<size_t>(s.size(), MaxTextLength)));
}

// Points into `t`, so it must not outlive it.
std::string_view TextView(const Text& t) { return {reinterpret_cast<const char*>(t.chars), t.length}; }

Text JoinTexts(const Text& a, const Text& b) {
    Text t = a;
    int room = MaxTextLength - a.length;
    // With lengths 250 and 10, room is 5 and five bytes are copied.
    int n = std::min<int>(room, b.length);
    std::memcpy(t.chars + a.length, b.chars, static_cast<size_t>(n));
    t.length = static_cast<uint8_t>(a.length + n);
    return t;
}

bool TextsEqual(const Text& a, std::string_view b) { return TextView(a) == b; }

bool TextsEqual(const Text& a, const Text& b) { return TextView(a) == TextView(b); }
