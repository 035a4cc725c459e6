// Every capture of what a real terminal sends (tests/fixtures/terminals),
// fed to the decoder action by action, in the order it was captured: each
// key gives its key code, each mouse action the change of the held buttons,
// the pointer's cell and the wheel it stands for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/break_request.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"

namespace {

constexpr uint16_t Ext(uint8_t scan) { return ExtendedKey(scan); }

// clang-format off
const std::map<std::string, uint16_t> KeyOfAction = {
    {"Home",   Ext(ScanHome)},     {"End",      Ext(ScanEnd)},      {"Prior",      Ext(ScanPageUp)},
    {"Next",   Ext(ScanPageDown)}, {"F1",       Ext(ScanF1)},       {"F2",         Ext(ScanF1 + 1)},
    {"F5",     Ext(ScanF1 + 4)},   {"F12",      Ext(ScanF12)},      {"Up",         Ext(ScanUp)},
    {"Down",   Ext(ScanDown)},     {"Left",     Ext(ScanLeft)},     {"Right",      Ext(ScanRight)},
    {"Return", 13},                {"KP_Enter", 13},                {"Escape",     27},
    {"BackSpace", 8},              {"Tab",      9},                 {"Insert",     Ext(ScanInsert)},
    {"Delete", Ext(ScanDelete)},   {"KP_Home",  Ext(ScanHome)},     {"KP_End",     Ext(ScanEnd)},
    {"KP_Up",  Ext(ScanUp)},       {"KP_Down",  Ext(ScanDown)},     {"shift+Up",   Ext(ScanUp)},
    {"ctrl+Up", Ext(ScanUp)},      {"H",        'H'},               {"P",          'P'},
    {"adiaeresis", 0x84},
};
// clang-format on

struct Capture {
    std::string action;  // "key:Up", "click1:11,5", "ctrl+c"
    std::string bytes;
    bool nothing = false;  // the terminal sent no bytes at all
};

std::string Unescape(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'e') {
            bytes += '\x1b';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

std::vector<Capture> ReadCaptures(const std::filesystem::path& file) {
    std::vector<Capture> captures;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Capture capture;
        std::string text;
        fields >> capture.action >> text;
        if (capture.action.empty()) continue;
        capture.nothing = text == "(nothing)";
        if (!capture.nothing) capture.bytes = Unescape(text);
        captures.push_back(capture);
    }
    return captures;
}

std::vector<uint16_t> TakeKeys() {
    std::vector<uint16_t> keys;
    for (KeyEvent event; PollKeyEvent(event), event.kind != EventNone;) keys.push_back(event.keyCode);
    return keys;
}

// "click1:11,5" -> kind "click1", cell 11,5.
struct MouseAction {
    std::string kind;
    int column = 0;
    int row = 0;
};

MouseAction ParseMouseAction(const std::string& action) {
    MouseAction parsed;
    size_t colon = action.find(':');
    size_t comma = action.find(',');
    parsed.kind = action.substr(0, colon);
    parsed.column = std::stoi(action.substr(colon + 1, comma - colon - 1));
    parsed.row = std::stoi(action.substr(comma + 1));
    return parsed;
}

uint8_t ButtonOfClick(const std::string& kind) {
    if (kind == "click1") return LeftButton;
    if (kind == "click2") return MiddleButton;
    return RightButton;
}

// Whether the driver's state after a mouse action is what the action
// stands for; `steps` is the wheel turned by it. A click whose release the
// terminal never sent (one terminal's own menu takes it) leaves its button
// held: nothing in the bytes says otherwise.
void ExpectMouseChange(const MouseAction& action, const std::string& bytes, uint8_t heldBefore, int steps) {
    EXPECT_EQ(Mouse.current.column, action.column);
    EXPECT_EQ(Mouse.current.row, action.row);
    uint8_t held = Mouse.current.buttons;
    if (action.kind == "move") {
        EXPECT_EQ(held, 0) << "a move without a button leaves none held";
    } else if (action.kind.rfind("click", 0) == 0) {
        bool released = bytes.back() == 'm';
        EXPECT_EQ((held & ButtonOfClick(action.kind)) != 0, !released) << "a click ends with its button up";
    } else if (action.kind == "press1" || action.kind == "drag") {
        EXPECT_NE(held & LeftButton, 0) << "the left button is held";
    } else if (action.kind == "release1") {
        EXPECT_EQ(held & LeftButton, 0) << "the left button is up";
    } else if (action.kind == "wheel-up") {
        EXPECT_LT(steps, 0);
        EXPECT_EQ(held, heldBefore) << "the wheel is no button";
    } else if (action.kind == "wheel-down") {
        EXPECT_GT(steps, 0);
        EXPECT_EQ(held, heldBefore) << "the wheel is no button";
    }
}

void Feed(const std::string& bytes, int64_t nowMs) {
    FeedTerminalBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), nowMs);
    ExpireTerminalInput(nowMs + 100);
}

// A click's button-down must reach the lists as an event of that button.
void ExpectButtonDownEvent(uint8_t button) {
    bool seen = false;
    for (MouseEvent event; TakeMouseEvent(event, 1000), event.kind != EventNone;) {
        if (event.kind == EventButtonDown && event.buttons == button) seen = true;
    }
    EXPECT_TRUE(seen) << "no button-down of button " << int(button);
}

void CheckCapture(const Capture& capture, bool escapeHeldBack, int64_t nowMs) {
    uint8_t heldBefore = Mouse.current.buttons;
    Feed(capture.bytes, nowMs);
    const std::string& action = capture.action;
    if (action.rfind("key:", 0) == 0) {
        std::vector<uint16_t> expected;
        // A multiplexer that holds a lone Esc back sends it with the next key.
        if (escapeHeldBack) expected.push_back(27);
        expected.push_back(KeyOfAction.at(action.substr(4)));
        EXPECT_EQ(TakeKeys(), expected);
    } else if (action == "ctrl+c") {
        EXPECT_EQ(BreakRequested, 1);
    } else {
        MouseAction mouse = ParseMouseAction(action);
        ExpectMouseChange(mouse, capture.bytes, heldBefore, TakeWheelSteps());
        if (mouse.kind == "click1" || mouse.kind == "click3") ExpectButtonDownEvent(ButtonOfClick(mouse.kind));
        EXPECT_TRUE(TakeKeys().empty()) << "a mouse report typed keys";
    }
}

TEST(TerminalCapturesTest, EveryActionOfEveryTerminalDecodesToWhatItStandsFor) {
    std::filesystem::path folder = std::filesystem::path(ORNIVAD_FIXTURES) / "terminals";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        ResetScriptedTerminal();
        StartMouseEvents();
        bool escapeHeldBack = false;
        int64_t now = 0;
        for (const Capture& capture : ReadCaptures(entry.path())) {
            SCOPED_TRACE(entry.path().filename().string() + " " + capture.action);
            now += 1000;
            if (capture.nothing) {
                escapeHeldBack = capture.action == "key:Escape";
                continue;
            }
            CheckCapture(capture, escapeHeldBack, now);
            escapeHeldBack = false;
        }
    }
    EXPECT_EQ(files, 11);
}

}  // namespace
