// Fuzz target: the terminal input decoder over arbitrary byte streams. The
// stream is fed in pieces of fuzzed sizes at fuzzed times, with keystrokes
// and mouse events taken out in between; the keyboard buffer, the mouse
// state and the decoder's deadline must stay within their bounds. The same
// bytes fed whole and fed one byte at a time must decode alike, as long as
// the keyboard buffer never filled. The other targets are
// record_file_fuzz.cpp and console_fuzz.cpp.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/break_request.h"
#include "platform/model/input_decoder.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"
#include "platform/run/mouse_events.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "input_decoder_fuzz: %s\n", what);
    std::abort();
}

void ExpectWithinBounds(int64_t now) {
    if (Keyboard.count < 0 || Keyboard.count > KeyboardBufferSize) Fail("keyboard count out of range");
    if (Keyboard.head < 0 || Keyboard.head >= KeyboardBufferSize) Fail("keyboard head out of range");
    if (Mouse.current.column >= 80 || Mouse.current.row >= 25) Fail("pointer off the screen");
    if (Mouse.queueCount < 0 || Mouse.queueCount > MouseQueueSize) Fail("mouse queue count out of range");
    int64_t deadline = PendingInputDeadlineMs();
    // A deadline may lie in the past (nothing settled the tail yet), never
    // further ahead than one Esc delay.
    if (deadline < -1 || deadline > now + EscapeDelayMs) Fail("input deadline out of range");
}

void TakeMouseEvents() {
    for (int i = 0; i <= MouseQueueSize; ++i) {
        MouseEvent event;
        PollMouseEvent(event);
        if (event.column >= 80 || event.row >= 25) Fail("mouse event off the screen");
        if (event.kind == EventNone) return;
    }
}

// Everything the decoder has put out so far, taken out of the keyboard.
struct Decoded {
    std::vector<uint16_t> keys;
    bool bufferFilled = false;
};

void TakeKeys(Decoded& decoded) {
    if (Keyboard.count == KeyboardBufferSize) decoded.bufferFilled = true;
    KeyEvent event;
    for (PollKeyEvent(event); event.kind != EventNone; PollKeyEvent(event)) decoded.keys.push_back(event.keyCode);
}

struct Outcome {
    Decoded decoded;
    MouseSample pointer;
    int wheelSteps;
    bool breakRequested;
    bool pending;
};

// Feeds `bytes` at one clock time, `piece` bytes at a time.
Outcome FeedInPieces(const std::vector<uint8_t>& bytes, size_t piece) {
    ResetScriptedTerminal();
    StartMouseEvents();
    Outcome outcome{};
    for (size_t start = 0; start < bytes.size(); start += piece) {
        size_t count = std::min(piece, bytes.size() - start);
        FeedTerminalBytes(bytes.data() + start, static_cast<int>(count), 0);
        TakeKeys(outcome.decoded);
    }
    outcome.pointer = Mouse.current;
    outcome.wheelSteps = TakeWheelSteps();
    outcome.breakRequested = BreakRequested != 0;
    outcome.pending = PendingInputDeadlineMs() != -1;
    return outcome;
}

void ExpectCutsDoNotMatter(const std::vector<uint8_t>& bytes) {
    Outcome whole = FeedInPieces(bytes, bytes.size() == 0 ? 1 : bytes.size());
    Outcome single = FeedInPieces(bytes, 1);
    if (whole.decoded.bufferFilled || single.decoded.bufferFilled) return;
    if (whole.decoded.keys != single.decoded.keys) Fail("keys differ when the bytes come one at a time");
    if (whole.pointer.buttons != single.pointer.buttons || whole.pointer.column != single.pointer.column ||
        whole.pointer.row != single.pointer.row)
        Fail("mouse state differs when the bytes come one at a time");
    if (whole.wheelSteps != single.wheelSteps) Fail("wheel steps differ when the bytes come one at a time");
    if (whole.breakRequested != single.breakRequested) Fail("break differs when the bytes come one at a time");
    if (whole.pending != single.pending) Fail("pending tail differs when the bytes come one at a time");
}

// Pieces at fuzzed times, with the reader taking events in fuzzed turns.
void FeedAtFuzzedTimes(FuzzedDataProvider& provider) {
    ResetScriptedTerminal();
    int64_t now = 0;
    while (provider.remaining_bytes() > 0) {
        now += provider.ConsumeIntegralInRange<int>(0, 60);
        std::vector<uint8_t> piece = provider.ConsumeBytes<uint8_t>(provider.ConsumeIntegralInRange<size_t>(1, 48));
        uint8_t turn = provider.ConsumeIntegral<uint8_t>();
        if (turn & 1) ExpireTerminalInput(now);
        FeedTerminalBytes(piece.data(), static_cast<int>(piece.size()), now);
        ExpectWithinBounds(now);
        if (turn & 2) StartMouseEvents();
        if (turn & 4) StopMouseEvents();
        if (turn & 8) TakeMouseEvents();
        if (turn & 16) {
            KeyEvent event;
            PollKeyEvent(event);
        }
        if (turn & 32) FlushKeyboard();
        if (turn & 64) TakeWheelSteps();
        BreakRequested = 0;
        ExpectWithinBounds(now);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExpectCutsDoNotMatter(std::vector<uint8_t>(data, data + size));
    FuzzedDataProvider provider(data, size);
    FeedAtFuzzedTimes(provider);
    return 0;
}
