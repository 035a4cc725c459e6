// The byte side of the terminal seam: the input decoder's output turned
// into the seam's inputs and queued. Mouse reports become changes of the
// held set here; the mouse driver (model/mouse.h) takes the held set as it
// is. host/terminal.cpp and harness/scripted_terminal.cpp do the reading.
#include "platform/host/byte_input.h"

#include <algorithm>
#include <deque>

#include "platform/model/mouse.h"

namespace {

struct ByteInput {
    InputDecoder decoder;
    uint8_t held = 0;  // the buttons held, as the reports tell
    std::deque<TerminalInput> decoded;
};

ByteInput Input;

// Button numbers of a report: 0 left, 1 middle, 2 right, 3 none.
uint8_t ButtonOfNumber(int number) {
    if (number == 0) return LeftButton;
    if (number == 1) return MiddleButton;
    return RightButton;
}

// The held set after a report. It follows presses and releases only: the
// button field of a motion report is not the held set in every terminal
// (some repeat the last button used). A report that says no button is
// held, a motion or the older form's release, ends whatever is held, which
// recovers a release the terminal lost. A wheel notch and an extra button
// leave the set as it is.
uint8_t HeldAfterReport(uint8_t held, const MouseReport& report) {
    bool button =
        report.action == MouseReportPress || report.action == MouseReportRelease || report.action == MouseReportMotion;
    if (!button) return held;
    if (report.button == MouseReportNoButton) return 0;
    if (report.action == MouseReportMotion) return held;
    uint8_t buttonBit = ButtonOfNumber(report.button);
    if (report.action == MouseReportRelease) return static_cast<uint8_t>(held & ~buttonBit);
    return static_cast<uint8_t>(held | buttonBit);
}

void QueueDecoded(const DecodedInput& decoded) {
    TerminalInput input;
    switch (decoded.kind) {
        case DecodedKey:
            input.kind = TerminalInputKey;
            input.key = decoded.key;
            break;
        case DecodedMouse:
            Input.held = HeldAfterReport(Input.held, decoded.mouse);
            input.kind = TerminalInputMouse;
            input.mouse.buttons = Input.held;
            input.mouse.column = decoded.mouse.column;
            input.mouse.row = decoded.mouse.row;
            input.mouse.wheelSteps = decoded.mouse.action == MouseReportWheel ? decoded.mouse.wheelSteps : 0;
            break;
        case DecodedBreak: input.kind = TerminalInputBreak; break;
        case DecodedNothing:
        case DecodedNeedMore: return;
    }
    Input.decoded.push_back(input);
}

void QueueDecodedTail() {
    for (DecodedInput decoded = NextDecodedInput(Input.decoder); decoded.kind != DecodedNeedMore;
         decoded = NextDecodedInput(Input.decoder)) {
        QueueDecoded(decoded);
    }
}

}  // namespace

void UseTerminalInputForm(const TerminalInputForm& form) {
    Input.decoder.terminalKeys = form.keys;
    Input.decoder.escapeDelayMs = form.escapeDelayMs;
    Input.decoder.utf8 = form.utf8;
}

void ResetByteInput() { Input = ByteInput{}; }

void DecodeTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs) {
    if (count <= 0) return;
    ExpireTerminalBytes(nowMs);
    for (int i = 0; i < count; ++i) {
        TakeInputByte(Input.decoder, bytes[i]);
        QueueDecodedTail();
    }
    NoteInputArrival(Input.decoder, nowMs);
}

void ExpireTerminalBytes(int64_t nowMs) {
    for (DecodedInput decoded = ExpireInput(Input.decoder, nowMs); decoded.kind != DecodedNeedMore;
         decoded = ExpireInput(Input.decoder, nowMs)) {
        QueueDecoded(decoded);
    }
}

int64_t ByteInputDeadlineMs() { return InputDeadlineMs(Input.decoder); }

int WaitWithinByteDeadline(int timeoutMs, int64_t nowMs) {
    int64_t deadline = ByteInputDeadlineMs();
    if (deadline < 0) return timeoutMs;
    int untilDeadline = static_cast<int>(std::clamp<int64_t>(deadline - nowMs, 0, INT32_MAX));
    return timeoutMs < 0 ? untilDeadline : std::min(timeoutMs, untilDeadline);
}

bool DecodedInputsWaiting() { return !Input.decoded.empty(); }

int TakeDecodedInputs(TerminalInput* inputs, int capacity) {
    int count = 0;
    while (count < capacity && !Input.decoded.empty()) {
        inputs[count++] = Input.decoded.front();
        Input.decoded.pop_front();
    }
    return count;
}
