// Key and mouse records to key codes and mouse changes. The extended keys
// are named by their virtual-key codes, not by the scan codes the record
// carries: the scan codes of the cursor block depend on the keyboard and
// the console (Wine's pty console sends no ENHANCED_KEY flag), the virtual
// keys do not. Characters go through the byte decoder's own rules, so a key
// gives the same code on both hosts.
#include "platform/host/windows/console_input.h"

#include "platform/model/input_decoder.h"
#include "platform/model/keyboard.h"
#include "platform/model/mouse.h"

namespace {

// Keys named by their virtual key: the cursor block, the keypad without
// Num Lock, the function keys and Esc (which Wine's pty console sends
// without its character).
struct VirtualKey {
    WORD virtualKey;
    uint16_t key;
};

// clang-format off
const VirtualKey NamedKeys[] = {
    {VK_UP,     ExtendedKey(ScanUp)},       {VK_DOWN,   ExtendedKey(ScanDown)},
    {VK_LEFT,   ExtendedKey(ScanLeft)},     {VK_RIGHT,  ExtendedKey(ScanRight)},
    {VK_HOME,   ExtendedKey(ScanHome)},     {VK_END,    ExtendedKey(ScanEnd)},
    {VK_PRIOR,  ExtendedKey(ScanPageUp)},   {VK_NEXT,   ExtendedKey(ScanPageDown)},
    {VK_INSERT, ExtendedKey(ScanInsert)},   {VK_DELETE, ExtendedKey(ScanDelete)},
    {VK_CLEAR,  ExtendedKey(ScanKeypad5)},
    {VK_F1,     ExtendedKey(ScanF1)},       {VK_F2,     ExtendedKey(ScanF1 + 1)},
    {VK_F3,     ExtendedKey(ScanF1 + 2)},   {VK_F4,     ExtendedKey(ScanF1 + 3)},
    {VK_F5,     ExtendedKey(ScanF1 + 4)},   {VK_F6,     ExtendedKey(ScanF1 + 5)},
    {VK_F7,     ExtendedKey(ScanF1 + 6)},   {VK_F8,     ExtendedKey(ScanF1 + 7)},
    {VK_F9,     ExtendedKey(ScanF1 + 8)},   {VK_F10,    ExtendedKey(ScanF1 + 9)},
    {VK_F11,    ExtendedKey(ScanF11)},      {VK_F12,    ExtendedKey(ScanF12)},
    {VK_ESCAPE, CharacterKey(27)},
};

// Keys that only change what the others mean: never keystrokes.
const WORD ModifierKeys[] = {
    VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU,
    VK_LWIN, VK_RWIN, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL,
};
// clang-format on

constexpr DWORD AltHeld = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD CtrlHeld = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

bool IsModifier(WORD virtualKey) {
    for (WORD modifier : ModifierKeys) {
        if (modifier == virtualKey) return true;
    }
    return false;
}

bool Key(TerminalInput& input, uint16_t key) {
    input = TerminalInput{};
    input.kind = TerminalInputKey;
    input.key = key;
    return true;
}

bool Break(TerminalInput& input) {
    input = TerminalInput{};
    input.kind = TerminalInputBreak;
    return true;
}

// What the byte decoder's rules made of a character: a key, a break, or
// nothing.
bool FromDecoded(const DecodedInput& decoded, TerminalInput& input) {
    if (decoded.kind == DecodedKey) return Key(input, decoded.key);
    if (decoded.kind == DecodedBreak) return Break(input);
    return false;
}

// Alt with a key that gave no character: the letter and digit keys by
// their virtual keys, which are their upper-case ASCII codes.
bool AltKeyWithoutCharacter(WORD virtualKey, TerminalInput& input) {
    bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
    bool digit = virtualKey >= '0' && virtualKey <= '9';
    if (!letter && !digit) return false;
    return FromDecoded(DecodeAltCharacter(static_cast<uint8_t>(virtualKey)), input);
}

bool CharacterKeyInput(wchar_t character, DWORD state, TerminalInput& input) {
    bool alt = (state & AltHeld) != 0;
    bool ctrl = (state & CtrlHeld) != 0;
    // Alt alone with a printable character, as a terminal's ESC and the
    // character: a letter, digit or space its code, any other character,
    // one outside ASCII too, the key without a code. Ctrl with Alt is AltGr,
    // which types the character.
    if (alt && !ctrl && character >= 0x20 && character < 0x7F)
        return FromDecoded(DecodeAltCharacter(static_cast<uint8_t>(character)), input);
    if (alt && !ctrl && character >= 0xA0) return Key(input, ExtendedKey(ScanUnknownKey));
    if (character < 0x80) return FromDecoded(DecodeAsciiCharacter(static_cast<uint8_t>(character)), input);
    // Code page 437 has nothing outside the basic plane: half of a
    // surrogate pair is dropped.
    if (character >= 0xD800 && character <= 0xDFFF) return false;
    return FromDecoded(DecodeTypedCharacter(static_cast<char32_t>(character)), input);
}

}  // namespace

bool ConsoleKeyInput(const KEY_EVENT_RECORD& record, TerminalInput& input) {
    if (!record.bKeyDown) return false;
    WORD virtualKey = record.wVirtualKeyCode;
    wchar_t character = record.uChar.UnicodeChar;
    DWORD state = record.dwControlKeyState;
    if (IsModifier(virtualKey)) return false;
    // Ctrl+Break arrives as a key where the console does not turn it into a
    // control event (wineconsole).
    if (virtualKey == VK_CANCEL) return Break(input);
    for (const VirtualKey& entry : NamedKeys) {
        if (entry.virtualKey == virtualKey) return Key(input, entry.key);
    }
    if (virtualKey == VK_TAB && (state & SHIFT_PRESSED) != 0) return Key(input, ExtendedKey(ScanShiftTab));
    // Terminals send NUL for Ctrl-Space (and Ctrl-@), which is 0,3.
    bool ctrlOnly = (state & CtrlHeld) != 0 && (state & AltHeld) == 0;
    if (ctrlOnly && (virtualKey == VK_SPACE || (virtualKey == '2' && character == 0)))
        return Key(input, ExtendedKey(ScanCtrlSpace));
    if (character != 0) return CharacterKeyInput(character, state, input);
    if ((state & AltHeld) != 0) return AltKeyWithoutCharacter(virtualKey, input);
    // F13 to F24: keys a PC keyboard does not have, one keystroke each, as
    // the byte decoder gives a sequence it does not know.
    if (virtualKey >= VK_F13 && virtualKey <= VK_F24) return Key(input, ExtendedKey(ScanUnknownKey));
    return false;
}

MouseChange ConsoleMouseChange(const MOUSE_EVENT_RECORD& record) {
    MouseChange change;
    DWORD state = record.dwButtonState;
    if ((state & FROM_LEFT_1ST_BUTTON_PRESSED) != 0) change.buttons |= LeftButton;
    if ((state & RIGHTMOST_BUTTON_PRESSED) != 0) change.buttons |= RightButton;
    if ((state & FROM_LEFT_2ND_BUTTON_PRESSED) != 0) change.buttons |= MiddleButton;
    change.column = record.dwMousePosition.X < 0 ? 0 : record.dwMousePosition.X;
    change.row = record.dwMousePosition.Y < 0 ? 0 : record.dwMousePosition.Y;
    // The high word is the turn in multiples of WHEEL_DELTA, positive away
    // from the user: up, towards the top. A turn of less than a notch (a
    // fine-grained wheel) still counts as one.
    if ((record.dwEventFlags & MOUSE_WHEELED) != 0) {
        int turn = static_cast<SHORT>(HIWORD(state));
        int notches = turn / WHEEL_DELTA;
        if (notches == 0 && turn != 0) notches = turn > 0 ? 1 : -1;
        change.wheelSteps = -notches;
    }
    return change;
}
