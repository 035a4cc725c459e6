// The terminal input decoder fed scripted bytes: every key form, mouse
// reports in both forms with the held-button set, Esc timing, and a mixed
// stream cut at every byte that must decode the same.
#include "platform/model/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/host/byte_input.h"
#include "platform/model/break_request.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"
#include "platform/run/input_pump.h"
#include "platform/run/mouse_events.h"

namespace {

using namespace terminal_bytes;

// Passes the bytes straight to the decoder with the clock the test chooses, so no test here
// sleeps. The view carries its own length, but a plain literal is measured up to its first NUL; a
// stream holding byte 0 must come as a std::string, as the ctrl-space case does.
void Feed(std::string_view bytes, int64_t nowMs = 0) {
    FeedTerminalBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), nowMs);
}

// Empties the key queue and gives the codes in the order typed. Because the keys are removed, a
// second call shows just what was decoded since the first, which the deadline tests build on.
std::vector<uint16_t> TakeKeys() {
    std::vector<uint16_t> keys;
    // The comma makes each pass poll first and test the result afterwards, so the event that
    // reports an empty queue ends the loop and is not added to the keys.
    for (KeyEvent event; PollKeyEvent(event), event.kind != EventNone;) keys.push_back(event.keyCode);
    return keys;
}

constexpr uint16_t Ext(uint8_t scan) { return ExtendedKey(scan); }

// Counts up from ScanF1, so F(1) is ScanF1 itself and F(10) is ScanF1 + 9. It is used for 1 to 10;
// F11 and F12 do not follow on and are written with their own scan codes.
constexpr uint16_t F(int n) { return ExtendedKey(static_cast<uint8_t>(ScanF1 + n - 1)); }

// Expected where a sequence is complete and well formed but stands for no known key: the user did
// press something, so one keystroke must arrive rather than none or a row of stray characters.
constexpr uint16_t Unknown = ExtendedKey(ScanUnknownKey);

// The decoder, the key queue, the mouse state and the break request are shared by all tests, so
// each test starts from a reset. Tests that loop over cases reset again for each case.
class InputDecoderTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
};

// Feeds each case in one piece at time 0 and compares the complete list of keys, so a sequence
// that wrongly leaks a byte as text fails as surely as one that gives the wrong key. Many cases
// end in a plain 'x' or 'y' to show that decoding goes on normally after something swallowed.
TEST_F(InputDecoderTest, EveryKeyFormGivesItsKeyCode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint16_t> keys;
        bool utf8 = true;  // else a terminal that sends 8-bit controls and Latin-1
    } cases[] = {
        {"printable", "Hp ~0", {'H', 'p', ' ', '~', '0'}},
        {"enter as CR and as LF", "\r\n", {13, 13}},
        {"backspace as DEL and BS, tab", "\x7f\x08\t", {8, 8, 9}},
        {"ctrl letter passes through", "\x01\x1a", {1, 26}},
        {"ctrl-space is extended 3", std::string(1, '\0'), {Ext(3)}},
        {"umlauts and sharp s", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", {0x84, 0x94, 0x81, 0xE1}},
        {"box drawing and blocks", "\xe2\x95\x90\xe2\x96\x88", {0xCD, 0xDB}},
        {"glyphs of control codes are no keys", "\xe2\x98\xba\xe2\x99\xaa\xe2\x86\x90\xe2\x8c\x82x", {'x'}},
        {"no-break space", "\xc2\xa0", {255}},
        {"not in code page 437 dropped", "\xe2\x82\xac\xf0\x9f\x98\x80x", {'x'}},
        {"stray and invalid bytes dropped",
         "\x80\xff\xc0\xaf"
         "a",
         {'a'}},
        {"overlong three bytes dropped",
         "\xe0\x80\xaf"
         "a",
         {'a'}},
        {"broken utf-8 resumes at the next byte",
         "\xc3"
         "A\xe2\x95"
         "B",
         {'A', 'B'}},
        {"csi arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Ext(ScanUp), Ext(ScanDown), Ext(ScanRight), Ext(ScanLeft)}},
        {"ss3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {Ext(ScanUp), Ext(ScanDown), Ext(ScanRight), Ext(ScanLeft)}},
        {"csi and ss3 home end",
         "\x1b[H\x1b[F\x1bOH\x1bOF",
         {Ext(ScanHome), Ext(ScanEnd), Ext(ScanHome), Ext(ScanEnd)}},
        {"modified arrows", "\x1b[1;5A\x1b[1;2D\x1b[1;3B", {Ext(ScanUp), Ext(ScanLeft), Ext(ScanDown)}},
        {"old ss3 modifier", "\x1bO5C", {Ext(ScanRight)}},
        {"tilde keys",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {Ext(ScanInsert), Ext(ScanDelete), Ext(ScanPageUp), Ext(ScanPageDown)}},
        {"home end variants",
         "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
         {Ext(ScanHome), Ext(ScanEnd), Ext(ScanHome), Ext(ScanEnd)}},
        {"modified tilde key", "\x1b[5;5~\x1b[3;2~", {Ext(ScanPageUp), Ext(ScanDelete)}},
        {"F1-F4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
        {"F1-F4 csi modified", "\x1b[1;5P\x1b[1;2S", {F(1), F(4)}},
        {"F1-F5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {F(1), F(2), F(3), F(4), F(5)}},
        {"F6-F10 tilde", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {F(6), F(7), F(8), F(9), F(10)}},
        {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
        {"keypad application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", {13, '0', '9', '+'}},
        {"F11 and F12", "\x1b[23~\x1b[24~\x1b[24;2~", {Ext(ScanF11), Ext(ScanF12), Ext(ScanF12)}},
        {"shift-tab", "\x1b[Z", {Ext(ScanShiftTab)}},
        {"keypad 5 in its three forms", "\x1b[E\x1bOE\x1b[G", {Ext(ScanKeypad5), Ext(ScanKeypad5), Ext(ScanKeypad5)}},
        {"ansi delete and insert", "\x1b[P\x1b[4h", {Ext(ScanDelete), Ext(ScanInsert)}},
        {"shift and ctrl arrows of rxvt",
         "\x1b[a\x1bOb\x1b[c\x1bOd",
         {Ext(ScanUp), Ext(ScanDown), Ext(ScanRight), Ext(ScanLeft)}},
        {"rxvt's ctrl tilde keys", "\x1b[5^\x1b[6@", {Ext(ScanPageUp), Ext(ScanPageDown)}},
        {"unknown sequences are one keystroke each",
         "\x1b[99~\x1bOZ\x1b[[Z\x1b[2J",
         {Unknown, Unknown, Unknown, Unknown}},
        {"paste marks stand for nothing, the text between is typed", "\x1b[200~ab\x1b[201~", {'a', 'b'}},
        {"reports and private sequences swallowed",
         "\x1b[12;40R\x1b[?1;2c\x1b[>0;95;0c\x1b[I\x1b[O\x1b[?2026;2$yx",
         {'x'}},
        {"intermediate byte swallowed", "\x1b[1 qx", {'x'}},
        {"alt with letters gives their scan codes",
         "\x1bq\x1bp\x1b"
         "a\x1bl\x1bz\x1bm\x1bH",
         {Ext(16), Ext(25), Ext(30), Ext(38), Ext(44), Ext(50), Ext(35)}},
        {"alt with digits, minus and equals",
         "\x1b"
         "1\x1b"
         "9\x1b"
         "0\x1b-\x1b=",
         {Ext(120), Ext(128), Ext(129), Ext(130), Ext(131)}},
        {"alt with other keys is one keystroke", "\x1b,\x1b~", {Unknown, Unknown}},
        {"alt with space is the space with its scan code", "\x1b ", {Ext(ScanSpace) | ' '}},
        {"alt with a letter outside ascii is one keystroke, not esc",
         "\x1b\xc3\xb6\x1b\xc3\x96\x1b\xe2\x82\xac",
         {Unknown, Unknown, Unknown}},
        {"esc before bytes that are no character is esc", "\x1b\xff\x1b\xc3x", {27, 27, 'x'}},
        {"8-bit csi and ss3 in utf-8 are never text",
         "\xc2\x9b"
         "A\xc2\x8f"
         "P\xc2\x9b"
         "5~",
         {Ext(ScanUp), F(1), Ext(ScanPageUp)}},
        {"lone 8-bit csi and ss3 bytes in utf-8 are controls too",
         "\x9b"
         "B\x8f"
         "Q",
         {Ext(ScanDown), F(2)}},
        {"esc before an 8-bit csi is esc, then the key",
         "\x1b\xc2\x9b"
         "A",
         {27, Ext(ScanUp)}},
        {"strings swallowed up to BEL or ST", "\x1b]0;title\x07\x1bPq#0;1\x1b\\\x1b_app\x1b\\\x1b^pm\x07x", {'x'}},
        {"a string broken off by another sequence", "\x1b]0;t\x1b[Ax", {Ext(ScanUp), 'x'}},
        {"a long string swallowed whole", "\x1b]2;" + std::string(300, 'w') + "\x1b\\y", {'y'}},
        {"a long string ended by BEL", "\x1bP" + std::string(100, 'd') + "\x07y", {'y'}},
        {"esc esc then a key", "\x1b\x1b[A", {27, Ext(ScanUp)}},
        {"sequence broken off by esc", "\x1b[1;\x1b[B", {Ext(ScanDown)}},
        {"sequence broken off by enter", "\x1b[12\r", {13}},
        {"endless sequence swallowed", "\x1b[" + std::string(200, '1') + "~x", {'x'}},
        {"endless sequence ended by a control byte", "\x1b[" + std::string(100, ';') + "\ty", {9, 'y'}},
        {"outside utf-8: latin-1 letters are typed", "\xe4\xf6", {0x84, 0x94}, false},
        {"outside utf-8: alt with a latin-1 letter is one keystroke", "\x1b\xf6\x1b\xe4", {Unknown, Unknown}, false},
        {"outside utf-8: 8-bit csi and ss3",
         "\x9b"
         "A\x8f"
         "P",
         {Ext(ScanUp), F(1)},
         false},
        {"outside utf-8: esc before an 8-bit csi is esc, then the key",
         "\x1b\x9b"
         "A",
         {27, Ext(ScanUp)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, bytes or keys left by a failing case would spill into the next and make it
        // fail too.
        ResetScriptedTerminal();
        TerminalInputForm form;
        form.utf8 = c.utf8;
        UseTerminalInputForm(form);
        Feed(c.bytes);
        // Each stream must be settled by its own bytes, with no part held back for the Esc delay;
        // -1 means nothing is waiting. A new case that ends in a lone Esc or a partial sequence
        // would fail here and belongs in the timing tests below.
        EXPECT_EQ(PendingInputDeadlineMs(), -1);
        EXPECT_EQ(TakeKeys(), c.keys);
    }
}

// The strings of two descriptions where one is the start of others: one
// terminal's Enter (ESC [) begins its function keys and every mouse report;
// another's Page Down and Page Up (ESC u, ESC v) begin its F6 and F7. The
// longest string wins; a shorter one complete already waits for the rest
// within the Esc delay, and is the key once the delay has passed. Steps are
// bytes and the time they arrive; each case ends at its last step's time
// plus the delay.
TEST_F(InputDecoderTest, AStringThatBeginsALongerOneWaitsForTheRest) {
    // ESC [ is Enter here and at the same time the start of two function keys, of the decoder's
    // own CSI sequences and of SGR mouse reports. ESC S shares just the Esc and serves as the key
    // that breaks off an unfinished report.
    const std::vector<KeyString> enterBeginsKeys = {
        {"\x1b[", 13}, {"\x1b[h", F(1)}, {"\x1b[i", F(2)}, {"\x1bS", Ext(ScanUp)}};
    // ESC u followed by a carriage return is F6, though apart the two would be Page Down and
    // Enter. Timing alone tells them apart: together within the delay they are one key, further
    // apart two.
    const std::vector<KeyString> pagesBeginKeys = {
        {"\x1bu", Ext(ScanPageDown)}, {"\x1bv", Ext(ScanPageUp)}, {"\x1bu\r", F(6)}, {"\x1bv\r", F(7)}};
    // ESC [ M also opens an X10 mouse report, which needs three more bytes. With this string
    // given, the decoder must not wait for them: the 'a' that follows is typed as a letter.
    const std::vector<KeyString> oldMouseStartKeys = {{"\x1b[M", F(2)}};
    struct Step {
        int64_t atMs;
        std::string bytes;
    };
    // `keys` is a reference, so the three vectors above must outlive the cases. `afterDeadline`
    // holds all keys since the start of the case, not just those the delay released: Enter
    // followed by a lone Esc gives {13} before and {13, 27} after.
    struct Case {
        const char* name;
        const std::vector<KeyString>& keys;
        std::vector<Step> steps;
        std::vector<uint16_t> beforeDeadline;  // the keys decoded before the delay has passed
        std::vector<uint16_t> afterDeadline;
        int buttons = 0;  // the mouse driver's held buttons at the end
    };
    // Spaces the bytes 20 ms apart, inside the 25 ms delay. The nine bytes of the mouse report
    // take until 160 ms, so that case passes because each byte starts the delay afresh, not
    // because the whole fits into it.
    auto byteByByte = [](const std::string& bytes) {
        std::vector<Step> steps;
        for (size_t i = 0; i < bytes.size(); ++i) steps.push_back({static_cast<int64_t>(i) * 20, bytes.substr(i, 1)});
        return steps;
    };
    // The limit is exact: after ESC [ at 0, an "i" at 24 ms completes F2, while an "h" at 25 ms
    // comes too late and gives Enter and the letter h.
    const Case cases[] = {
        {"enter waits out the delay", enterBeginsKeys, {{0, "\x1b["}}, {}, {13}},
        {"a function key byte by byte", enterBeginsKeys, byteByByte("\x1b[h"), {F(1)}, {F(1)}},
        {"a function key's last byte just inside the delay",
         enterBeginsKeys,
         {{0, "\x1b["}, {24, "i"}},
         {F(2)},
         {F(2)}},
        {"a letter once the delay has passed", enterBeginsKeys, {{0, "\x1b["}, {25, "h"}}, {13, 'h'}, {13, 'h'}},
        {"a mouse report byte by byte", enterBeginsKeys, byteByByte("\x1b[<0;5;3M"), {}, {}, LeftButton},
        {"a report broken off is dropped, then what broke it is decoded",
         enterBeginsKeys,
         {{0, "\x1b[<0;5\x1bS"}},
         {Ext(ScanUp)},
         {Ext(ScanUp)}},
        {"enter and a lone esc", enterBeginsKeys, {{0, "\x1b[\x1b"}}, {13}, {13, 27}},
        {"the decoder's own longer sequence", enterBeginsKeys, {{0, "\x1b[5~"}}, {Ext(ScanPageUp)}, {Ext(ScanPageUp)}},
        {"F6 byte by byte", pagesBeginKeys, byteByByte("\x1bu\r"), {F(6)}, {F(6)}},
        {"page down waits out the delay", pagesBeginKeys, {{0, "\x1bu"}}, {}, {Ext(ScanPageDown)}},
        {"page down then F7 in one read",
         pagesBeginKeys,
         {{0, "\x1bu\x1bv\r"}},
         {Ext(ScanPageDown), F(7)},
         {Ext(ScanPageDown), F(7)}},
        {"page up, then enter after the delay",
         pagesBeginKeys,
         {{0, "\x1bv"}, {30, "\r"}},
         {Ext(ScanPageUp), 13},
         {Ext(ScanPageUp), 13}},
        {"a key string over the old mouse report's start is that key at once",
         oldMouseStartKeys,
         {{0, "\x1b[Ma"}},
         {F(2), 'a'},
         {F(2), 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        TerminalInputForm form;
        form.keys = c.keys;
        UseTerminalInputForm(form);
        std::vector<uint16_t> keys;
        // No expiry is called between steps. When a step comes after the delay, Feed itself must
        // settle the waiting bytes as of the new time before it decodes the new ones, or the late
        // letter would still join the old start.
        for (const Step& step : c.steps) {
            Feed(step.bytes, step.atMs);
            for (uint16_t key : TakeKeys()) keys.push_back(key);
        }
        EXPECT_EQ(keys, c.beforeDeadline);
        int64_t deadline = c.steps.back().atMs + EscapeDelayMs;
        // One millisecond early nothing may change; this catches a deadline counted from the first
        // byte instead of the last.
        ExpireTerminalInput(deadline - 1);
        EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{}) << "nothing is settled before the delay has passed";
        ExpireTerminalInput(deadline);
        for (uint16_t key : TakeKeys()) keys.push_back(key);
        EXPECT_EQ(keys, c.afterDeadline);
        EXPECT_EQ(PendingInputDeadlineMs(), -1);
        EXPECT_EQ(Mouse.current.buttons, c.buttons);
    }
}

TEST_F(InputDecoderTest, CtrlCRequestsABreakAndTypesNothing) {
    // The literal is split because "b" is a hex digit: written in one piece, \x03b would be a
    // single character, not Ctrl-C followed by a letter.
    Feed(
        "a\x03"
        "b");
    EXPECT_EQ(BreakRequested, 1);
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{'a', 'b'}));
}

// Esc alone could still be the start of a sequence, so it is held back. Arriving at 100, it is due
// at 125: asking at 124 gives nothing, asking at 125 gives key 27, so the deadline itself already
// counts as passed.
TEST_F(InputDecoderTest, LoneEscWaitsForItsDeadline) {
    Feed("\x1b", 100);
    EXPECT_EQ(PendingInputDeadlineMs(), 100 + EscapeDelayMs);
    ExpireTerminalInput(124);
    EXPECT_TRUE(TakeKeys().empty());
    ExpireTerminalInput(125);
    EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{27});
    EXPECT_EQ(PendingInputDeadlineMs(), -1);
}

// Checks the same limit from the side of the arriving bytes, without an expiry call. At 24 ms "[A"
// completes the Up arrow; 25 ms after the second Esc it finds that Esc already settled, and its
// two bytes are typed as plain characters.
TEST_F(InputDecoderTest, FollowUpJustBeforeTheDeadlineJoinsAndAtItDoesNot) {
    Feed("\x1b", 0);
    Feed("[A", 24);
    EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{Ext(ScanUp)});

    Feed("\x1b", 100);
    Feed("[A", 125);
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{27, '[', 'A'}));
}

// The second part at 20 moves the deadline from 25 to 45. The expiry at 30 would have dropped the
// sequence under the old deadline, and the "A" at 40 still completes it.
TEST_F(InputDecoderTest, EachArrivalExtendsTheDeadline) {
    Feed("\x1b[", 0);
    Feed("1;5", 20);
    EXPECT_EQ(PendingInputDeadlineMs(), 20 + EscapeDelayMs);
    ExpireTerminalInput(30);
    Feed("A", 40);
    EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{Ext(ScanUp)});
}

// Unlike a lone Esc, which becomes a key, a sequence cut short gives nothing at all, not even the
// Esc it began with. The tails cover bare CSI and SS3 starts, parameters, both mouse forms and a
// UTF-8 character lacking its last byte.
TEST_F(InputDecoderTest, ExpiredIncompleteSequencesAreDropped) {
    const char* tails[] = {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\x1b[<0;5", "\x1b[M\x20\x25", "\xe2\x95"};
    for (const char* tail : tails) {
        SCOPED_TRACE(testing::PrintToString(std::string(tail)));
        ResetScriptedTerminal();
        Feed(tail, 0);
        EXPECT_EQ(PendingInputDeadlineMs(), EscapeDelayMs);
        ExpireTerminalInput(EscapeDelayMs);
        EXPECT_EQ(PendingInputDeadlineMs(), -1);
        // The letter shows that the dropped start is truly gone: it must be typed as itself rather
        // than complete the old sequence.
        Feed("z", 30);
        EXPECT_EQ(TakeKeys(), std::vector<uint16_t>{'z'});
        // Both mouse tails begin a left press, so a report acted on before it was complete would
        // show here as a held button.
        EXPECT_EQ(Mouse.current.buttons, 0);
    }
}

// Each case: reports in order and the driver's buttons and cell after the last.
TEST_F(InputDecoderTest, MouseReportsKeepTheHeldSetAndCell) {
    // Reports count columns and rows from 1, the driver from 0: 5;3 becomes column 4, row 2. Cells
    // outside the 80 by 25 screen are clamped, so 200;100 gives 79, 24 and 0;0 gives 0, 0.
    struct Case {
        const char* name;
        std::vector<std::string> reports;
        int buttons, column, row;
    } cases[] = {
        {"sgr left press", {"\x1b[<0;5;3M"}, LeftButton, 4, 2},
        {"sgr middle press", {"\x1b[<1;5;3M"}, MiddleButton, 4, 2},
        {"sgr right press", {"\x1b[<2;1;1M"}, RightButton, 0, 0},
        {"chord then left release", {"\x1b[<0;5;3M", "\x1b[<2;5;3M", "\x1b[<0;6;3m"}, RightButton, 5, 2},
        {"drag with left", {"\x1b[<0;5;3M", "\x1b[<32;10;4M"}, LeftButton, 9, 3},
        {"lost release healed by a no-button move", {"\x1b[<0;5;3M", "\x1b[<35;11;5M"}, 0, 10, 4},
        {"a move's button field is not the held set", {"\x1b[<32;7;7M"}, 0, 6, 6},
        {"a move after a click names the last button used", {"\x1b[<0;5;3M", "\x1b[<0;5;3m", "\x1b[<32;9;9M"}, 0, 8, 8},
        {"a move after a right click likewise", {"\x1b[<2;5;3M", "\x1b[<2;5;3m", "\x1b[<34;9;9M"}, 0, 8, 8},
        {"a lost right release ended by a no-button move",
         {"\x1b[<2;5;3M", "\x1b[<35;9;9M", "\x1b[<0;9;9M"},
         LeftButton,
         8,
         8},
        {"modifier bits ignored", {"\x1b[<16;5;3M", "\x1b[<4;6;3M"}, LeftButton, 5, 2},
        {"wheel is not a button", {"\x1b[<0;5;3M", "\x1b[<64;8;3M", "\x1b[<65;9;3M"}, LeftButton, 8, 2},
        {"extra buttons are not buttons", {"\x1b[<128;5;3M"}, 0, 4, 2},
        {"sgr cell clamped", {"\x1b[<35;200;100M"}, 0, 79, 24},
        {"sgr zero cell clamped", {"\x1b[<35;0;0M"}, 0, 0, 0},
        {"sgr with too few numbers swallowed", {"\x1b[<0;5M"}, 0, 0, 0},
        {"x10 left press", {X10Report(0, 5, 3)}, LeftButton, 4, 2},
        {"x10 release ends all", {X10Report(0, 5, 3), X10Report(2, 5, 3), X10Report(3, 6, 3)}, 0, 5, 2},
        {"x10 drag", {X10Report(2, 5, 3), X10Report(34, 80, 25)}, RightButton, 79, 24},
        {"x10 far cell clamped", {"\x1b[M\x20\xff\xff"}, LeftButton, 79, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScriptedTerminal();
        // In SGR form the final M is a press and m a release that names its button, so a chord can
        // lose one button and keep the other. An X10 release names none and therefore ends all.
        // Adding 32 marks a move; 35 is a move with no button held, which clears a button whose
        // release was lost.
        for (const std::string& report : c.reports) Feed(report);
        EXPECT_EQ(Mouse.current.buttons, c.buttons);
        EXPECT_EQ(Mouse.current.column, c.column);
        EXPECT_EQ(Mouse.current.row, c.row);
        EXPECT_TRUE(TakeKeys().empty());
        EXPECT_EQ(PendingInputDeadlineMs(), -1);
    }
}

// Up counts -1 and down +1, in both report forms: three up, one down and one more up in X10 form
// make -3. The wheel must not pass for a button, so the event polled afterwards is a plain move
// with no button held.
TEST_F(InputDecoderTest, WheelGivesNetStepsNegativeUp) {
    StartMouseEvents();
    Feed("\x1b[<64;5;5M\x1b[<64;5;5M\x1b[<64;5;5M\x1b[<65;5;5M");
    Feed(X10Report(64, 5, 5));
    EXPECT_EQ(TakeWheelSteps(), -3);
    MouseEvent event;
    PollMouseEvent(event);
    EXPECT_EQ(event.kind, EventMove);  // the wheel's cell is still the pointer's cell
    EXPECT_EQ(event.buttons, 0);
}

// What a stream leaves behind: keys, queued button changes, the driver's
// state, wheel steps and the break request.
struct Outcome {
    std::vector<uint16_t> keys;
    std::vector<std::string> queue;
    std::string current;
    int wheel;
    int breakRequested;
    // The defaulted comparison covers each member, so a field added later is compared without
    // further work; PrintTo has to be extended by hand.
    bool operator==(const Outcome&) const = default;
};

// Puts a sample into one short text, buttons first: "1@4,2" is button value 1 at column 4, row 2.
std::string Describe(const MouseSample& s) {
    return std::to_string(s.buttons) + "@" + std::to_string(s.column) + "," + std::to_string(s.row);
}

// Reads the mouse queue in place, oldest entry first. The queue is a ring, so the index wraps: the
// entries start at queueHead and may run on past the end of the array to its beginning.
Outcome TakeOutcome() {
    Outcome outcome;
    outcome.keys = TakeKeys();
    for (int i = 0; i < Mouse.queueCount; ++i) {
        outcome.queue.push_back(Describe(Mouse.queue[(Mouse.queueHead + i) % MouseQueueSize]));
    }
    outcome.current = Describe(Mouse.current);
    outcome.wheel = TakeWheelSteps();
    outcome.breakRequested = BreakRequested;
    return outcome;
}

// GoogleTest finds this by its name and the type's namespace and uses it in failure messages,
// instead of dumping the raw bytes of the struct.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "keys " << testing::PrintToString(o.keys) << " queue " << testing::PrintToString(o.queue) << " current "
        << o.current << " wheel " << o.wheel << " break " << o.breakRequested;
}

// Mixes keys, both mouse forms, UTF-8 text, a wheel step, Ctrl-C and a swallowed string, so that a
// cut can fall inside each kind. It must end in a byte that is complete in itself, here 'z', or
// the tests would finish with input still waiting.
const std::string MixedStream = std::string("a") + "\x1b[A" + "\x1b[<0;5;3M" + "\xc3\xa9" + "\x1bOP" +
                                "\x1b[<35;10;4M" + "\x1b[5;5~" + X10Report(2, 21, 11) + "\x1b[99~" + "\xe2\x96\x88" +
                                "\x1b[<64;30;5M" + "\x1b[[A" + X10Report(3, 34, 13) + "\x03" + "\x1bx" +
                                "\x1b]0;t\x07" + "\x1b\xc3\xb6" + "\xc2\x9b" + "B" + "\r" + "z";

// The queue holds button changes: left press, its end through the no-button move at 10;4, right
// press, and the X10 release. The wheel report at 30;5 adds no entry, just the step -1. Ctrl-C
// shows as the break request and not among the keys, and Alt-x is its scan code 45.
const Outcome MixedOutcome = {
    {'a', Ext(ScanUp), 0x82, F(1), Ext(ScanPageUp), Unknown, 0xDB, F(1), Ext(45), Unknown, Ext(ScanDown), 13, 'z'},
    {"1@4,2", "0@9,3", "2@20,10", "0@33,12"},
    "0@33,12",
    -1,
    1,
};

TEST_F(InputDecoderTest, MixedStreamInOneRead) {
    StartMouseEvents();
    Feed(MixedStream);
    EXPECT_EQ(TakeOutcome(), MixedOutcome);
}

TEST_F(InputDecoderTest, MixedStreamCutAtEveryByteDecodesTheSame) {
    for (size_t cut = 1; cut < MixedStream.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        ResetScriptedTerminal();
        StartMouseEvents();
        Feed(MixedStream.substr(0, cut), 0);
        // The rest arrives at the last millisecond that still counts as in time; one later, a cut
        // right after an Esc would rightly decode as the Esc key and plain text.
        Feed(MixedStream.substr(cut), EscapeDelayMs - 1);
        EXPECT_EQ(PendingInputDeadlineMs(), -1);
        EXPECT_EQ(TakeOutcome(), MixedOutcome);
    }
}

TEST_F(InputDecoderTest, MixedStreamByteByByteDecodesTheSame) {
    StartMouseEvents();
    int64_t now = 0;
    for (char byte : MixedStream) {
        Feed(std::string(1, byte), now);
        now += 20;
        // Called with the time of the next byte, 20 ms on, so an expiry runs in the middle of each
        // sequence and must leave it alone. The whole stream takes far longer than the delay,
        // which again relies on each byte extending the deadline.
        ExpireTerminalInput(now);
    }
    EXPECT_EQ(TakeOutcome(), MixedOutcome);
}

}  // namespace
