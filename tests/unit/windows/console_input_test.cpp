// The Windows console's key and mouse records, as Wine's consoles and
// Windows' own deliver them, against the key codes and mouse changes the
// POSIX host gives for the same keys and pointer (input_decoder_test.cpp).
#include "platform/host/windows/console_input.h"

#include <gtest/gtest.h>

#include "platform/model/keyboard.h"

namespace {

// Keeps the expected column narrow. A row can still combine the result with a character in its low
// byte, as the Alt-Space row does with ' '.
constexpr uint16_t Ext(uint8_t scan) { return ExtendedKey(scan); }
// Expected for keys that do arrive but have no code of their own, such as F13 or Alt with '['. It
// differs from NoKey: here ConsoleKeyInput must return true and deliver a key.
constexpr uint16_t Unknown = ExtendedKey(ScanUnknownKey);
// NoKey and Break share the uint16_t that Outcome returns with real key codes, so neither value
// may ever become a key's code, or a row could pass for the wrong reason.
constexpr uint16_t NoKey = 0xFFFF;  // the record stands for nothing
constexpr uint16_t Break = 0xFFFE;  // the record is a break

// A letter's case comes with its character, but Shift-Tab delivers the same '\t' as Tab, so there
// this flag alone separates code 9 from ScanShiftTab.
constexpr DWORD Shift = SHIFT_PRESSED;
// The Alt-H rows expect 35, which is the H key's scan code 0x23, whether the character is 'h', 'H'
// or 0. A result taken from the character would fail the last of them.
constexpr DWORD LeftAlt = LEFT_ALT_PRESSED;
// Ctrl-A already carries character 1, but Ctrl-Space carries a plain blank and Ctrl-Enter a line
// feed, so those rows need the flag or the virtual key to come out right.
constexpr DWORD LeftCtrl = LEFT_CTRL_PRESSED;
// Both the Alt and the Ctrl bit are set, yet the rows expect the typed character: Q with '@' must
// give '@', neither an Alt code nor a control code.
constexpr DWORD AltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;  // as Windows reports AltGr
// Set on some navigation rows and left out on others, because consoles differ in sending it and
// the expected code must not depend on it.
constexpr DWORD Enhanced = ENHANCED_KEY;

// Builds one record from zeroed memory with a repeat count of 1, so held keys that arrive as a
// larger count are not covered by the table. Virtual key, scan code and character are separate
// arguments because consoles may leave some of them 0: text through a pty has a character and no
// key, while an arrow has a key and no character.
KEY_EVENT_RECORD KeyRecord(bool down, WORD virtualKey, WORD scan, wchar_t character, DWORD state) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = down ? TRUE : FALSE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = virtualKey;
    record.wVirtualScanCode = scan;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = state;
    return record;
}

// Folds the return value, the kind and the key into one number, so that a table row needs a single
// expected value. The input is read only after ConsoleKeyInput returned true. An unexpected kind
// is reported without ending the function, and the row's trace names the record that caused it.
uint16_t Outcome(const KEY_EVENT_RECORD& record) {
    TerminalInput input;
    if (!ConsoleKeyInput(record, input)) return NoKey;
    if (input.kind == TerminalInputBreak) return Break;
    EXPECT_EQ(input.kind, TerminalInputKey);
    return input.key;
}

// Characters outside ASCII are expected as code page 437 bytes: U+00E4 gives 0x84 and U+00A0 gives
// 255, while the euro sign has no byte there and gives nothing. U+263A is the glyph of byte 1, but
// byte 1 is also what Ctrl-A gives, so the glyph must be dropped or pasted text would act as a
// control key. Codes in a run are counted from its first key: F10 is ScanF1 + 9, and Alt-0 follows
// Alt-9 as ScanAlt1 + 9.
TEST(ConsoleInputTest, KeyRecordsGiveTheKeyCodesOfThePosixHost) {
    struct Case {
        const char* name;
        bool down;
        WORD virtualKey;
        WORD scan;
        wchar_t character;
        DWORD state;
        uint16_t expected;
    } cases[] = {
        // clang-format off
        {"letter",                                true,  'H',          0x23, L'h',    0,               'h'},
        {"capital letter",                        true,  'H',          0x23, L'H',    Shift,           'H'},
        {"digit and blank",                       true,  '0',          0x0b, L'0',    0,               '0'},
        {"key up is nothing",                     false, 'H',          0x23, L'h',    0,               NoKey},
        {"enter",                                 true,  VK_RETURN,    0x1c, L'\r',   0,               13},
        {"ctrl-enter gives LF, still enter",      true,  VK_RETURN,    0x1c, L'\n',   LeftCtrl,        13},
        {"backspace",                             true,  VK_BACK,      0x0e, L'\b',   0,               8},
        {"ctrl-backspace gives DEL, backspace",   true,  VK_BACK,      0x0e, 0x7f,    LeftCtrl,        8},
        {"tab",                                   true,  VK_TAB,       0x0f, L'\t',   0,               9},
        {"shift-tab",                             true,  VK_TAB,       0x0f, L'\t',   Shift,           Ext(ScanShiftTab)},
        {"esc with its character (wineconsole)",  true,  VK_ESCAPE,    0x01, 0x1b,    0,               27},
        {"esc without it (Wine's pty console)",   true,  VK_ESCAPE,    0x01, 0,       0,               27},
        {"ctrl-a",                                true,  'A',          0x1e, 0x01,    LeftCtrl,        1},
        {"ctrl-c as a key is a break",            true,  'C',          0x2e, 0x03,    LeftCtrl,        Break},
        {"ctrl-break as a key is a break",        true,  VK_CANCEL,    0x46, 0,       LeftCtrl,        Break},
        {"ctrl-space",                            true,  VK_SPACE,     0x39, L' ',    LeftCtrl,        Ext(ScanCtrlSpace)},
        {"up without the enhanced flag (pty)",    true,  VK_UP,        0x48, 0,       0,               Ext(ScanUp)},
        {"down with it (wineconsole)",            true,  VK_DOWN,      0x50, 0,       Enhanced,        Ext(ScanDown)},
        {"left, right",                           true,  VK_LEFT,      0x4b, 0,       Enhanced,        Ext(ScanLeft)},
        {"right",                                 true,  VK_RIGHT,     0x4d, 0,       Enhanced,        Ext(ScanRight)},
        {"home",                                  true,  VK_HOME,      0x47, 0,       0,               Ext(ScanHome)},
        {"end",                                   true,  VK_END,       0x4f, 0,       Enhanced,        Ext(ScanEnd)},
        {"page up",                               true,  VK_PRIOR,     0x49, 0,       Enhanced,        Ext(ScanPageUp)},
        {"page down",                             true,  VK_NEXT,      0x51, 0,       0,               Ext(ScanPageDown)},
        {"insert, delete",                        true,  VK_INSERT,    0x52, 0,       Enhanced,        Ext(ScanInsert)},
        {"delete",                                true,  VK_DELETE,    0x53, 0,       Enhanced,        Ext(ScanDelete)},
        {"keypad 5 without num lock",             true,  VK_CLEAR,     0x4c, 0,       0,               Ext(ScanKeypad5)},
        {"keypad 8 with num lock types 8",        true,  VK_NUMPAD8,   0x48, L'8',    NUMLOCK_ON,      '8'},
        {"shift with up is still up",             true,  VK_UP,        0x48, 0,       Shift,           Ext(ScanUp)},
        {"f1",                                    true,  VK_F1,        0x3b, 0,       0,               Ext(ScanF1)},
        {"f10",                                   true,  VK_F10,       0x44, 0,       0,               Ext(ScanF1 + 9)},
        {"f11 is 0,133",                          true,  VK_F11,       0x57, 0,       0,               Ext(ScanF11)},
        {"f12 is 0,134",                          true,  VK_F12,       0x58, 0,       0,               Ext(ScanF12)},
        {"f13 is a key without a code",           true,  VK_F13,       0x64, 0,       0,               Unknown},
        {"alt-h (pty: ESC h)",                    true,  'H',          0x23, L'h',    LeftAlt,         Ext(35)},
        {"alt-shift-h is alt-h",                  true,  'H',          0x23, L'H',    LeftAlt | Shift, Ext(35)},
        {"alt-h without a character",             true,  'H',          0x23, 0,       LeftAlt,         Ext(35)},
        {"alt-1",                                 true,  '1',          0x02, L'1',    LeftAlt,         Ext(ScanAlt1)},
        {"alt-0 without a character",             true,  '0',          0x0b, 0,       LeftAlt,         Ext(ScanAlt1 + 9)},
        {"alt with another character",            true,  VK_OEM_4,     0x1a, L'[',    LeftAlt,         Unknown},
        {"alt with space",                        true,  VK_SPACE,     0x39, L' ',    LeftAlt,         Ext(ScanSpace) | ' '},
        {"alt with o-umlaut has no code",         true,  0xc0,         0x27, 0x00f6,  LeftAlt,         Unknown},
        {"altgr types its character",             true,  'Q',          0x10, L'@',    AltGr,           '@'},
        {"altgr with a non-ASCII character",      true,  VK_OEM_PLUS,  0x1b, L'~',    AltGr,           '~'},
        {"umlaut by a key (wineconsole)",         true,  0xde,         0x28, 0x00e4,  0,               0x84},
        {"sharp s as text (pty: no scan code)",   true,  0,            0,    0x00df,  0,               0xE1},
        {"box drawing as text",                   true,  0,            0,    0x2550,  0,               0xCD},
        {"no-break space",                        true,  0,            0,    0x00a0,  0,               255},
        {"not in code page 437 is nothing",       true,  0,            0,    0x20ac,  0,               NoKey},
        {"glyph of a control code is no key",     true,  0,            0,    0x263a,  0,               NoKey},
        {"half of a surrogate pair is nothing",   true,  0,            0,    0xd83d,  0,               NoKey},
        {"lone shift",                            true,  VK_SHIFT,     0x2a, 0,       Shift,           NoKey},
        {"lone ctrl",                             true,  VK_CONTROL,   0x1d, 0,       LeftCtrl,        NoKey},
        {"lone alt (pty: before ESC's key)",      true,  VK_MENU,      0x38, 0,       LeftAlt,         NoKey},
        {"caps lock",                             true,  VK_CAPITAL,   0x3a, 0,       CAPSLOCK_ON,     NoKey},
        {"windows key",                           true,  VK_LWIN,      0x5b, 0,       Enhanced,        NoKey},
        {"a key with neither code nor character", true,  VK_VOLUME_UP, 0,    0,       Enhanced,        NoKey},
        // clang-format on
    };
    // Each row builds its own record and input, so rows can be added or reordered freely.
    for (const Case& c : cases) {
        // The check below is the same source line for all rows, so without this trace a failure
        // would not tell which key it was.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Outcome(KeyRecord(c.down, c.virtualKey, c.scan, c.character, c.state)), c.expected);
    }
}

// The buttons argument fills the whole button state: held buttons in the low word and, for wheel
// records, the turn in the high word. A row can therefore combine both, as in Turn(120) | Left.
MOUSE_EVENT_RECORD MouseRecord(SHORT x, SHORT y, DWORD buttons, DWORD flags) {
    MOUSE_EVENT_RECORD record{};
    record.dwMousePosition = COORD{x, y};
    record.dwButtonState = buttons;
    record.dwEventFlags = flags;
    return record;
}

// The high word of the button state holds the wheel's turn.
constexpr DWORD Turn(int delta) { return static_cast<DWORD>(static_cast<WORD>(static_cast<SHORT>(delta))) << 16; }

// Expected values are buttons, column, row and wheel steps. Wheel steps have the opposite sign of
// Windows' turn: 120 up gives -1 and -360 gives 3. A turn of 30, less than a notch, still counts
// as a whole step of -1, so a fine wheel is not lost. Turn(-120) passes through a 16-bit word,
// giving 0xFF880000; without that, the sign bits would not be confined to the high word. The
// sideways wheel carries the same turn but must give 0 steps.
TEST(ConsoleInputTest, MouseRecordsGiveTheButtonsHeldAndTheCell) {
    constexpr DWORD Left = FROM_LEFT_1ST_BUTTON_PRESSED;
    constexpr DWORD Right = RIGHTMOST_BUTTON_PRESSED;
    // Windows numbers this bit 4, after 1 for left and 2 for right, so left with middle gives 5
    // and all three give 7. The next button's bit, 8, must not show up in the result.
    constexpr DWORD Middle = FROM_LEFT_2ND_BUTTON_PRESSED;
    struct Case {
        const char* name;
        SHORT x, y;
        DWORD buttons, flags;
        MouseChange expected;
    } cases[] = {
        // clang-format off
        {"a move, nothing held",                  10, 4,  0,                     MOUSE_MOVED,    {0, 10, 4, 0}},
        {"left pressed",                          10, 4,  Left,                  0,              {1, 10, 4, 0}},
        {"left held through a move",              10, 7,  Left,                  MOUSE_MOVED,    {1, 10, 7, 0}},
        {"released",                              10, 9,  0,                     0,              {0, 10, 9, 0}},
        {"right",                                 0,  0,  Right,                 0,              {2, 0, 0, 0}},
        {"middle",                                79, 24, Middle,                0,              {4, 79, 24, 0}},
        {"left and middle chord",                 3,  5,  Left | Middle,         0,              {5, 3, 5, 0}},
        {"all three",                             3,  5,  Left | Right | Middle, 0,              {7, 3, 5, 0}},
        {"a fourth button is no button",          3,  5,  FROM_LEFT_3RD_BUTTON_PRESSED, 0,       {0, 3, 5, 0}},
        {"a double click is a press",             3,  5,  Left,                  DOUBLE_CLICK,   {1, 3, 5, 0}},
        {"wheel a notch up",                      6,  8,  Turn(120),             MOUSE_WHEELED,  {0, 6, 8, -1}},
        {"wheel a notch down",                    6,  8,  Turn(-120),            MOUSE_WHEELED,  {0, 6, 8, 1}},
        {"wheel three notches down",              6,  8,  Turn(-360),            MOUSE_WHEELED,  {0, 6, 8, 3}},
        {"a fine wheel's part of a notch",        6,  8,  Turn(30),              MOUSE_WHEELED,  {0, 6, 8, -1}},
        {"wheel with left held",                  6,  8,  Turn(120) | Left,      MOUSE_WHEELED,  {1, 6, 8, -1}},
        {"the sideways wheel only moves",         6,  8,  Turn(120),             MOUSE_HWHEELED, {0, 6, 8, 0}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function gets a single record and no earlier state, so a release is recognised
        // simply by the button bits being 0, and a move with left held still reports 1.
        MouseChange change = ConsoleMouseChange(MouseRecord(c.x, c.y, c.buttons, c.flags));
        // The fields are compared one by one, so a failure shows which of them is wrong, and the
        // remaining ones are still checked.
        EXPECT_EQ(change.buttons, c.expected.buttons);
        // Cells count from 0 on both sides: the corner rows expect 0, 0 and 79, 24 exactly as the
        // record holds them, with no shift by one.
        EXPECT_EQ(change.column, c.expected.column);
        EXPECT_EQ(change.row, c.expected.row);
        EXPECT_EQ(change.wheelSteps, c.expected.wheelSteps);
    }
}

}  // namespace
