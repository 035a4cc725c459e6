// The terminal input decoder: bytes from the terminal become keystrokes,
// mouse reports and break requests, one decoded input at a time. Bytes are
// taken one at a time into a short tail that is decoded from its front, so
// where a read happens to cut a sequence never matters; only an incomplete
// tail left waiting past its deadline is settled differently.
#include "platform/model/input_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/model/cp437.h"
#include "platform/model/keyboard.h"

namespace {

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t CtrlC = 0x03;
constexpr int MaxParameters = 4;
constexpr int MaxParameterValue = 65535;

DecodedInput Key(uint16_t key) {
    DecodedInput input;
    input.kind = DecodedKey;
    input.key = key;
    return input;
}

DecodedInput Nothing() {
    DecodedInput input;
    input.kind = DecodedNothing;
    return input;
}

// What the decoding of the tail's front found, and how many bytes it used
// (0: incomplete).
struct FrontDecoding {
    int used = 0;
    DecodedInput input;
};

FrontDecoding Used(int used, DecodedInput input) { return FrontDecoding{used, input}; }
FrontDecoding UsedForNothing(int used) { return FrontDecoding{used, Nothing()}; }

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

// The key of `byte` in `table`, or nothing.
template <typename Table>
DecodedInput KeyFromTable(const Table& table, uint8_t byte) {
    for (const ByteKey& entry : table) {
        if (entry.byte == byte) return Key(entry.key);
    }
    return Nothing();
}

DecodedInput KeyFromNumberTable(int number) {
    for (const NumberKey& entry : TildeKeys) {
        if (entry.number == number) return Key(entry.key);
    }
    return Nothing();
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

// A mouse report in either form. Code bits: 0-1 button (0 left, 1 middle,
// 2 right, 3 none), 4/8/16 Shift/Meta/Ctrl, 32 motion, 64 wheel, 128 the
// extra buttons. column1 and row1 count from 1.
DecodedInput TerminalMouseReport(int code, bool release, int column1, int row1) {
    DecodedInput input;
    input.kind = DecodedMouse;
    MouseReport& report = input.mouse;
    report.button = static_cast<uint8_t>(code & 3);
    report.column = column1 - 1;
    report.row = row1 - 1;
    bool wheel = (code & 64) != 0;
    bool extraButton = (code & 128) != 0;
    if (extraButton) {
        report.action = MouseReportOther;
    } else if (wheel) {
        report.action = MouseReportWheel;
        if (!release && report.button == 0) report.wheelSteps = -1;
        if (!release && report.button == 1) report.wheelSteps = 1;
    } else if (release) {
        report.action = MouseReportRelease;
    } else {
        report.action = (code & 32) != 0 ? MouseReportMotion : MouseReportPress;
    }
    return input;
}

// ESC [ < code ; column ; row M (press or move) or m (release).
DecodedInput SgrMouseReport(const ControlSequence& sequence) {
    const int* p = sequence.parameters;
    return TerminalMouseReport(p[0], sequence.final == 'm', p[1], p[2]);
}

DecodedInput DecodeControlSequence(const ControlSequence& sequence) {
    bool sgrMouse = sequence.privateMarker == '<' && (sequence.final == 'M' || sequence.final == 'm');
    if (sgrMouse) {
        if (sequence.parameterCount >= 3 && !sequence.hasIntermediate && !sequence.malformed) {
            return SgrMouseReport(sequence);
        }
        return Nothing();
    }
    // Anything else that is not a plain key is swallowed whole.
    if (sequence.privateMarker != 0 || sequence.hasIntermediate || sequence.malformed) return Nothing();
    if (sequence.final == '~') return KeyFromNumberTable(sequence.parameters[0]);
    // ESC [ A and ESC [ 1 ; 5 A are keys; ESC [ 12 ; 40 R is a position report.
    if (sequence.parameterCount == 0 || sequence.parameters[0] <= 1) return KeyFromTable(LetterKeys, sequence.final);
    return Nothing();
}

// ESC [ M and three bytes, each 32 more than its value: code, column, row.
FrontDecoding DecodeX10MouseReport(const uint8_t* bytes, int count) {
    if (count < 6) return {};
    int code = (bytes[3] - 32) & 0xFF;
    // Its release names no button, only "none", which ends all that is held.
    return Used(6, TerminalMouseReport(code, false, bytes[4] - 32, bytes[5] - 32));
}

FrontDecoding DecodeLinuxFunctionKey(const uint8_t* bytes, int count) {
    if (count < 4) return {};
    uint8_t final = bytes[3];
    if (final < 0x20 || final > 0x7E) return UsedForNothing(3);
    return Used(4, KeyFromTable(LinuxFunctionKeys, final));
}

FrontDecoding DecodeCsi(const uint8_t* bytes, int count) {
    if (count < 3) return {};
    if (bytes[2] == 'M') return DecodeX10MouseReport(bytes, count);
    if (bytes[2] == '[') return DecodeLinuxFunctionKey(bytes, count);
    ControlSequence sequence;
    int used = ScanControlSequence(bytes, count, 2, sequence);
    if (sequence.final == 0) return UsedForNothing(used);
    return Used(used, DecodeControlSequence(sequence));
}

// ESC O, an optional modifier, and a final: cursor keys, F1-F4, keypad.
FrontDecoding DecodeSs3(const uint8_t* bytes, int count) {
    ControlSequence sequence;
    int used = ScanControlSequence(bytes, count, 2, sequence);
    if (sequence.final == 0 || sequence.privateMarker != 0 || sequence.hasIntermediate || sequence.malformed)
        return UsedForNothing(used);
    DecodedInput input = KeyFromTable(LetterKeys, sequence.final);
    if (input.kind == DecodedNothing) input = KeyFromTable(KeypadKeys, sequence.final);
    return Used(used, input);
}

// ESC and any other byte is Alt with that key: it gives Esc, and the byte
// is decoded on its own.
FrontDecoding DecodeEscape(const uint8_t* bytes, int count) {
    if (count < 2) return {};
    if (bytes[1] == '[') return DecodeCsi(bytes, count);
    if (bytes[1] == 'O') return DecodeSs3(bytes, count);
    return Used(1, Key(CharacterKey(Esc)));
}

DecodedInput DecodeSingleByte(uint8_t byte) {
    if (byte == CtrlC) {
        DecodedInput input;
        input.kind = DecodedBreak;
        return input;
    }
    for (const ByteKey& entry : ControlKeys) {
        if (entry.byte == byte) return Key(entry.key);
    }
    return Key(CharacterKey(byte));
}

// A typed character that code page 437 has becomes its byte; others are
// dropped. Byte 0 shows as a blank and is never typed.
DecodedInput TypedUnicodeCharacter(char32_t character) {
    for (int byte = 1; byte < 256; ++byte) {
        if (Cp437ToUnicode[byte] == character) return Key(CharacterKey(static_cast<uint8_t>(byte)));
    }
    return Nothing();
}

// A UTF-8 sequence of two to four bytes. A stray or invalid byte is dropped
// alone; a sequence broken off by a byte that does not continue it is
// dropped and decoding goes on at that byte.
FrontDecoding DecodeUtf8(const uint8_t* bytes, int count) {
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
        return UsedForNothing(1);
    }
    for (int i = 1; i < length; ++i) {
        if (i >= count) return {};
        if ((bytes[i] & 0xC0) != 0x80) return UsedForNothing(i);
        character = (character << 6) | (bytes[i] & 0x3F);
    }
    bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (character >= smallest && character <= 0x10FFFF && !surrogate)
        return Used(length, TypedUnicodeCharacter(character));
    return UsedForNothing(length);
}

// Decodes one key, report or control byte at the front of `bytes`: the
// bytes it used and what they stand for, or 0 bytes when they are the start
// of something incomplete.
FrontDecoding DecodeFront(const uint8_t* bytes, int count) {
    uint8_t byte = bytes[0];
    if (byte == Esc) return DecodeEscape(bytes, count);
    if (byte < 0x80) return Used(1, DecodeSingleByte(byte));
    return DecodeUtf8(bytes, count);
}

// Swallows the rest of an over-long sequence up to and with its final byte;
// false once the byte is no longer part of it and must be decoded.
bool SkipSequenceByte(InputDecoder& decoder, uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x3F) return true;
    decoder.skippingSequence = false;
    return byte >= 0x40 && byte <= 0x7E;
}

void DropTailFront(InputDecoder& decoder, int count) {
    decoder.tailLength -= count;
    std::memmove(decoder.tail, decoder.tail + count, static_cast<size_t>(decoder.tailLength));
}

bool InputPending(const InputDecoder& decoder) { return decoder.tailLength > 0 || decoder.skippingSequence; }

}  // namespace

void TakeInputByte(InputDecoder& decoder, uint8_t byte) {
    if (decoder.skippingSequence && SkipSequenceByte(decoder, byte)) return;
    decoder.tail[decoder.tailLength++] = byte;
}

DecodedInput NextDecodedInput(InputDecoder& decoder) {
    if (decoder.tailLength == 0) return DecodedInput{};
    FrontDecoding front = DecodeFront(decoder.tail, decoder.tailLength);
    if (front.used > 0) {
        DropTailFront(decoder, front.used);
        return front.input;
    }
    // Only ESC [ or ESC O with endless parameters can fill the tail.
    if (decoder.tailLength == InputTailCapacity) {
        decoder.tailLength = 0;
        decoder.skippingSequence = true;
    }
    return DecodedInput{};
}

void NoteInputArrival(InputDecoder& decoder, int64_t nowMs) {
    decoder.deadlineMs = InputPending(decoder) ? nowMs + EscapeDelayMs : -1;
}

DecodedInput ExpireInput(InputDecoder& decoder, int64_t nowMs) {
    if (!InputPending(decoder) || nowMs < decoder.deadlineMs) return DecodedInput{};
    bool loneEscape = decoder.tailLength == 1 && decoder.tail[0] == Esc;
    decoder.tailLength = 0;
    decoder.skippingSequence = false;
    decoder.deadlineMs = -1;
    return loneEscape ? Key(CharacterKey(Esc)) : Nothing();
}

int64_t InputDeadlineMs(const InputDecoder& decoder) { return InputPending(decoder) ? decoder.deadlineMs : -1; }
