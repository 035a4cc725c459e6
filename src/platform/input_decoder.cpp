// The terminal input decoder: bytes from the terminal become keystrokes
// (keyboard.cpp), mouse reports (mouse.cpp) and break requests (break.cpp).
// Bytes are taken one at a time into a short tail that is decoded from its
// front, so where a read happens to cut a sequence never matters; only an
// incomplete tail left waiting past its deadline is settled differently.
#include "platform/input_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/break.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t CtrlC = 0x03;
constexpr int TailCapacity = 64;
constexpr int MaxParameters = 4;
constexpr int MaxParameterValue = 65535;

struct DecoderState {
    uint8_t tail[TailCapacity] = {};
    int tailLength = 0;
    int64_t deadlineMs = -1;
    // The rest of a sequence too long for the tail is being swallowed.
    bool skippingSequence = false;
    // Buttons held as the reports tell it: 1 left, 2 right, 4 middle.
    uint8_t buttonsHeld = 0;
};

DecoderState Decoder;

// Key tables: a byte of the sequence and the key code it stands for.
struct ByteKey {
    uint8_t byte;
    uint16_t key;
};

// Control bytes that are keys of their own; other control bytes pass
// through as their character code, as Ctrl-letters do on the console.
const ByteKey ControlKeys[] = {
    {0x0D, CharacterKey(13)},  // CR: Enter
    {0x0A, CharacterKey(13)},  // LF: Enter
    {0x7F, CharacterKey(8)},   // Backspace
    {0x08, CharacterKey(8)},   // Backspace
    {0x09, CharacterKey(9)},   // Tab
    {0x00, ExtendedKey(3)},    // Ctrl-@ (Ctrl-Space), an extended key on the console
};

// Final letters of ESC [ A (optionally ESC [ 1 ; m A) and ESC O A forms.
const ByteKey LetterKeys[] = {
    {'A', ExtendedKey(ScanUp)},     {'B', ExtendedKey(ScanDown)},   {'C', ExtendedKey(ScanRight)},
    {'D', ExtendedKey(ScanLeft)},   {'H', ExtendedKey(ScanHome)},   {'F', ExtendedKey(ScanEnd)},
    {'P', ExtendedKey(ScanF1)},     {'Q', ExtendedKey(ScanF1 + 1)}, {'R', ExtendedKey(ScanF1 + 2)},
    {'S', ExtendedKey(ScanF1 + 3)},
};

// The keypad in application mode: ESC O and one of these finals.
const ByteKey KeypadKeys[] = {
    {'M', CharacterKey(13)},  {'X', CharacterKey('=')}, {'j', CharacterKey('*')}, {'k', CharacterKey('+')},
    {'l', CharacterKey(',')}, {'m', CharacterKey('-')}, {'n', CharacterKey('.')}, {'o', CharacterKey('/')},
    {'p', CharacterKey('0')}, {'q', CharacterKey('1')}, {'r', CharacterKey('2')}, {'s', CharacterKey('3')},
    {'t', CharacterKey('4')}, {'u', CharacterKey('5')}, {'v', CharacterKey('6')}, {'w', CharacterKey('7')},
    {'x', CharacterKey('8')}, {'y', CharacterKey('9')},
};

// The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
const ByteKey LinuxFunctionKeys[] = {
    {'A', ExtendedKey(ScanF1)},     {'B', ExtendedKey(ScanF1 + 1)}, {'C', ExtendedKey(ScanF1 + 2)},
    {'D', ExtendedKey(ScanF1 + 3)}, {'E', ExtendedKey(ScanF1 + 4)},
};

// ESC [ n ~ (optionally ESC [ n ; m ~): the number and its key. 1/4 and 7/8
// are Home/End in the Linux console's and in rxvt's forms.
struct NumberKey {
    int number;
    uint16_t key;
};

const NumberKey TildeKeys[] = {
    {1, ExtendedKey(ScanHome)},    {2, ExtendedKey(ScanInsert)},  {3, ExtendedKey(ScanDelete)},
    {4, ExtendedKey(ScanEnd)},     {5, ExtendedKey(ScanPageUp)},  {6, ExtendedKey(ScanPageDown)},
    {7, ExtendedKey(ScanHome)},    {8, ExtendedKey(ScanEnd)},     {11, ExtendedKey(ScanF1)},
    {12, ExtendedKey(ScanF1 + 1)}, {13, ExtendedKey(ScanF1 + 2)}, {14, ExtendedKey(ScanF1 + 3)},
    {15, ExtendedKey(ScanF1 + 4)}, {17, ExtendedKey(ScanF1 + 5)}, {18, ExtendedKey(ScanF1 + 6)},
    {19, ExtendedKey(ScanF1 + 7)}, {20, ExtendedKey(ScanF1 + 8)}, {21, ExtendedKey(ScanF1 + 9)},
};

template <typename Table>
bool PushFromTable(const Table& table, uint8_t byte) {
    for (const ByteKey& entry : table) {
        if (entry.byte != byte) continue;
        PushKeystroke(entry.key);
        return true;
    }
    return false;
}

void PushFromNumberTable(int number) {
    for (const NumberKey& entry : TildeKeys) {
        if (entry.number == number) PushKeystroke(entry.key);
    }
}

// A control sequence after ESC [ or ESC O: parameter bytes 0x30-0x3F (a
// private marker < = > ? first), intermediate bytes 0x20-0x2F, a final byte
// 0x40-0x7E. final stays 0 when another byte broke the sequence off.
struct ControlSequence {
    uint8_t privateMarker = 0;
    bool hasIntermediate = false;
    bool malformed = false;
    int parameterCount = 0;
    int parameters[MaxParameters] = {};  // an empty parameter is 0
    uint8_t final = 0;
};

void ScanParameterByte(ControlSequence& sequence, uint8_t byte, bool first) {
    if (byte >= '<') {
        if (first)
            sequence.privateMarker = byte;
        else
            sequence.malformed = true;
        return;
    }
    if (sequence.parameterCount == 0) sequence.parameterCount = 1;
    if (byte == ';' || byte == ':') {
        ++sequence.parameterCount;
        return;
    }
    int index = sequence.parameterCount - 1;
    if (index >= MaxParameters) return;
    int& value = sequence.parameters[index];
    value = std::min(value * 10 + (byte - '0'), MaxParameterValue);
}

// Scans the sequence that starts at bytes[start]. Returns the bytes used up
// to and with the final byte, the bytes before a breaking byte (the sequence
// is dropped and decoding goes on at that byte), or 0 when it is incomplete.
int ScanControlSequence(const uint8_t* bytes, int count, int start, ControlSequence& sequence) {
    for (int i = start; i < count; ++i) {
        uint8_t byte = bytes[i];
        if (byte >= 0x30 && byte <= 0x3F) {
            if (sequence.hasIntermediate) sequence.malformed = true;
            ScanParameterByte(sequence, byte, i == start);
        } else if (byte >= 0x20 && byte <= 0x2F) {
            sequence.hasIntermediate = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            sequence.final = byte;
            return i + 1;
        } else {
            return i;
        }
    }
    return 0;
}

uint8_t ButtonOfNumber(int number) {
    if (number == 0) return LeftButton;
    if (number == 1) return MiddleButton;
    return RightButton;
}

// Keeps the held set. Button number 3 means "no button": it ends whatever
// is held, so a release that got lost cannot leave a button held for good.
// A move with a button says that button is held, which mends a lost press.
void UpdateButtonsHeld(int code, bool release) {
    int number = code & 3;
    if (number == 3) {
        Decoder.buttonsHeld = 0;
        return;
    }
    uint8_t button = ButtonOfNumber(number);
    if (release)
        Decoder.buttonsHeld &= static_cast<uint8_t>(~button);
    else
        Decoder.buttonsHeld |= button;
}

// A mouse report in either form. Code bits: 0-1 button (0 left, 1 middle,
// 2 right, 3 none), 4/8/16 Shift/Meta/Ctrl, 32 motion, 64 wheel, 128 the
// extra buttons. column1 and row1 count from 1.
void ApplyTerminalMouseReport(int code, bool release, int column1, int row1) {
    bool wheel = (code & 64) != 0;
    bool extraButton = (code & 128) != 0;
    if (wheel && !extraButton && !release) {
        if ((code & 3) == 0) AddWheelSteps(-1);
        if ((code & 3) == 1) AddWheelSteps(1);
    }
    if (!wheel && !extraButton) UpdateButtonsHeld(code, release);
    ApplyMouseReport(Decoder.buttonsHeld, column1 - 1, row1 - 1);
}

// ESC [ < code ; column ; row M (press or move) or m (release).
void ApplySgrMouseReport(const ControlSequence& sequence) {
    const int* p = sequence.parameters;
    ApplyTerminalMouseReport(p[0], sequence.final == 'm', p[1], p[2]);
}

void ApplyControlSequence(const ControlSequence& sequence) {
    bool sgrMouse = sequence.privateMarker == '<' && (sequence.final == 'M' || sequence.final == 'm');
    if (sgrMouse) {
        if (sequence.parameterCount >= 3 && !sequence.hasIntermediate && !sequence.malformed) {
            ApplySgrMouseReport(sequence);
        }
        return;
    }
    // Anything else that is not a plain key is swallowed whole.
    if (sequence.privateMarker != 0 || sequence.hasIntermediate || sequence.malformed) return;
    if (sequence.final == '~') {
        PushFromNumberTable(sequence.parameters[0]);
        return;
    }
    // ESC [ A and ESC [ 1 ; 5 A are keys; ESC [ 12 ; 40 R is a position report.
    if (sequence.parameterCount == 0 || sequence.parameters[0] <= 1) PushFromTable(LetterKeys, sequence.final);
}

// ESC [ M and three bytes, each 32 more than its value: code, column, row.
int DecodeX10MouseReport(const uint8_t* bytes, int count) {
    if (count < 6) return 0;
    int code = (bytes[3] - 32) & 0xFF;
    // Its release names no button, only "none", which ends all that is held.
    ApplyTerminalMouseReport(code, false, bytes[4] - 32, bytes[5] - 32);
    return 6;
}

int DecodeLinuxFunctionKey(const uint8_t* bytes, int count) {
    if (count < 4) return 0;
    uint8_t final = bytes[3];
    if (final < 0x20 || final > 0x7E) return 3;
    PushFromTable(LinuxFunctionKeys, final);
    return 4;
}

int DecodeCsi(const uint8_t* bytes, int count) {
    if (count < 3) return 0;
    if (bytes[2] == 'M') return DecodeX10MouseReport(bytes, count);
    if (bytes[2] == '[') return DecodeLinuxFunctionKey(bytes, count);
    ControlSequence sequence;
    int used = ScanControlSequence(bytes, count, 2, sequence);
    if (sequence.final != 0) ApplyControlSequence(sequence);
    return used;
}

// ESC O, an optional modifier, and a final: cursor keys, F1-F4, keypad.
int DecodeSs3(const uint8_t* bytes, int count) {
    ControlSequence sequence;
    int used = ScanControlSequence(bytes, count, 2, sequence);
    if (sequence.final == 0 || sequence.privateMarker != 0 || sequence.hasIntermediate || sequence.malformed)
        return used;
    if (!PushFromTable(LetterKeys, sequence.final)) PushFromTable(KeypadKeys, sequence.final);
    return used;
}

// ESC and any other byte is Alt with that key: it gives Esc, and the byte
// is decoded on its own.
int DecodeEscape(const uint8_t* bytes, int count) {
    if (count < 2) return 0;
    if (bytes[1] == '[') return DecodeCsi(bytes, count);
    if (bytes[1] == 'O') return DecodeSs3(bytes, count);
    PushKeystroke(CharacterKey(Esc));
    return 1;
}

void DecodeSingleByte(uint8_t byte) {
    if (byte == CtrlC) {
        BreakRequested = 1;
        return;
    }
    for (const ByteKey& entry : ControlKeys) {
        if (entry.byte != byte) continue;
        PushKeystroke(entry.key);
        return;
    }
    PushKeystroke(CharacterKey(byte));
}

// A typed character that code page 437 has becomes its byte; others are
// dropped. Byte 0 shows as a blank and is never typed.
void TypeUnicodeCharacter(char32_t character) {
    for (int byte = 1; byte < 256; ++byte) {
        if (Cp437ToUnicode[byte] != character) continue;
        PushKeystroke(CharacterKey(static_cast<uint8_t>(byte)));
        return;
    }
}

// A UTF-8 sequence of two to four bytes. A stray or invalid byte is dropped
// alone; a sequence broken off by a byte that does not continue it is
// dropped and decoding goes on at that byte.
int DecodeUtf8(const uint8_t* bytes, int count) {
    uint8_t lead = bytes[0];
    int length = 0;
    char32_t character = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, character = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, character = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, character = lead & 0x07, smallest = 0x10000;
    } else {
        return 1;
    }
    for (int i = 1; i < length; ++i) {
        if (i >= count) return 0;
        if ((bytes[i] & 0xC0) != 0x80) return i;
        character = (character << 6) | (bytes[i] & 0x3F);
    }
    bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (character >= smallest && character <= 0x10FFFF && !surrogate) TypeUnicodeCharacter(character);
    return length;
}

// Decodes one key, report or control byte at the front of `bytes`; returns
// the bytes it used, or 0 when they are the start of something incomplete.
int DecodeFront(const uint8_t* bytes, int count) {
    uint8_t byte = bytes[0];
    if (byte == Esc) return DecodeEscape(bytes, count);
    if (byte < 0x80) {
        DecodeSingleByte(byte);
        return 1;
    }
    return DecodeUtf8(bytes, count);
}

void DecodeTail() {
    while (Decoder.tailLength > 0) {
        int used = DecodeFront(Decoder.tail, Decoder.tailLength);
        if (used == 0) return;
        Decoder.tailLength -= used;
        std::memmove(Decoder.tail, Decoder.tail + used, static_cast<size_t>(Decoder.tailLength));
    }
}

// Swallows the rest of an over-long sequence up to and with its final byte;
// false once the byte is no longer part of it and must be decoded.
bool SkipSequenceByte(uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x3F) return true;
    Decoder.skippingSequence = false;
    return byte >= 0x40 && byte <= 0x7E;
}

void FeedByte(uint8_t byte) {
    if (Decoder.skippingSequence && SkipSequenceByte(byte)) return;
    Decoder.tail[Decoder.tailLength++] = byte;
    DecodeTail();
    // Only ESC [ or ESC O with endless parameters can fill the tail.
    if (Decoder.tailLength == TailCapacity) {
        Decoder.tailLength = 0;
        Decoder.skippingSequence = true;
    }
}

bool InputPending() { return Decoder.tailLength > 0 || Decoder.skippingSequence; }

}  // namespace

void FeedTerminalBytes(const uint8_t* bytes, int count, int64_t nowMs) {
    if (count <= 0) return;
    // A tail whose time ran out is settled before new bytes could join it.
    ExpireTerminalInput(nowMs);
    for (int i = 0; i < count; ++i) FeedByte(bytes[i]);
    Decoder.deadlineMs = InputPending() ? nowMs + EscapeDelayMs : -1;
}

void ExpireTerminalInput(int64_t nowMs) {
    if (!InputPending() || nowMs < Decoder.deadlineMs) return;
    bool loneEscape = Decoder.tailLength == 1 && Decoder.tail[0] == Esc;
    if (loneEscape) PushKeystroke(CharacterKey(Esc));
    Decoder.tailLength = 0;
    Decoder.skippingSequence = false;
    Decoder.deadlineMs = -1;
}

int64_t PendingInputDeadlineMs() { return InputPending() ? Decoder.deadlineMs : -1; }

void ResetInputDecoder() { Decoder = DecoderState{}; }
