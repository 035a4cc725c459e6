// The terminal input decoder: bytes from the terminal become keystrokes,
// mouse reports and break requests, one decoded input at a time. Bytes are
// taken one at a time into a short tail that is decoded from its front, so
// where a read happens to cut a sequence never matters; only an incomplete
// tail left waiting past its deadline is settled differently.
//
// What a PC keyboard gives every key, the decoder gives every complete
// sequence: a known key its code, Alt with a letter or digit its extended
// code, anything else one keystroke of its own (ScanUnknownKey). Only what
// the terminal says about itself (position and mode reports, strings) and
// what cannot be typed (glyphs of control codes) stands for nothing.
#include "platform/model/input_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/model/cp437.h"
#include "platform/model/keyboard.h"

namespace {

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t CtrlC = 0x03;
constexpr uint8_t Bell = 0x07;
constexpr uint8_t Delete = 0x7F;
constexpr uint8_t EightBitCsi = 0x9B;
constexpr uint8_t EightBitSs3 = 0x8F;
constexpr uint8_t EightBitSt = 0x9C;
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

DecodedInput UnknownKey() { return Key(ExtendedKey(ScanUnknownKey)); }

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
    {0x00, ExtendedKey(ScanCtrlSpace)},
};

// Final letters of ESC [ A (optionally ESC [ 1 ; m A) and ESC O A forms;
// lower-case a-d are one terminal family's Shift and Ctrl arrows.
const ByteKey LetterKeys[] = {
    {'A', ExtendedKey(ScanUp)},     {'B', ExtendedKey(ScanDown)},    {'C', ExtendedKey(ScanRight)},
    {'D', ExtendedKey(ScanLeft)},   {'H', ExtendedKey(ScanHome)},    {'F', ExtendedKey(ScanEnd)},
    {'P', ExtendedKey(ScanF1)},     {'Q', ExtendedKey(ScanF1 + 1)},  {'R', ExtendedKey(ScanF1 + 2)},
    {'S', ExtendedKey(ScanF1 + 3)}, {'E', ExtendedKey(ScanKeypad5)}, {'a', ExtendedKey(ScanUp)},
    {'b', ExtendedKey(ScanDown)},   {'c', ExtendedKey(ScanRight)},   {'d', ExtendedKey(ScanLeft)},
};

// Finals of ESC [ without parameters that mean another key than in
// LetterKeys, or a key only there: Delete (ESC [ P on ANSI terminals),
// Shift-Tab, the keypad's 5 in the form of the Linux console.
const ByteKey CsiOnlyKeys[] = {
    {'P', ExtendedKey(ScanDelete)},
    {'Z', ExtendedKey(ScanShiftTab)},
    {'G', ExtendedKey(ScanKeypad5)},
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

// The scan codes of the letter keys, a to z, for Alt with a letter.
const uint8_t LetterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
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
    {23, ExtendedKey(ScanF11)},    {24, ExtendedKey(ScanF12)},
};

// The marks around pasted text, which is typed in between as it comes.
constexpr int PasteStart = 200;
constexpr int PasteEnd = 201;

// The key of `byte` in `table`, or nothing.
template <typename Table>
DecodedInput KeyFromTable(const Table& table, uint8_t byte) {
    for (const ByteKey& entry : table) {
        if (entry.byte == byte) return Key(entry.key);
    }
    return Nothing();
}

DecodedInput KeyFromNumberTable(int number) {
    if (number == PasteStart || number == PasteEnd) return Nothing();
    for (const NumberKey& entry : TildeKeys) {
        if (entry.number == number) return Key(entry.key);
    }
    return UnknownKey();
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

// A sequence without parameters, or with 1 and a modifier (ESC [ 1 ; 5 A):
// a key named by its final alone. ESC [ 12 ; 40 R is a position report.
bool NamedByFinal(const ControlSequence& sequence) {
    return sequence.parameterCount == 0 || sequence.parameters[0] <= 1;
}

DecodedInput KeyOfCsiFinal(const ControlSequence& sequence) {
    uint8_t final = sequence.final;
    if (final == '~' || final == '^' || final == '@') return KeyFromNumberTable(sequence.parameters[0]);
    // Focus reports and ESC [ n R position reports are the terminal speaking.
    if (final == 'I' || final == 'O') return Nothing();
    if (final == 'R' && !NamedByFinal(sequence)) return Nothing();
    // One terminal's Insert is ESC [ 4 h.
    if (final == 'h' && sequence.parameterCount == 1 && sequence.parameters[0] == 4)
        return Key(ExtendedKey(ScanInsert));
    if (sequence.parameterCount == 0) {
        DecodedInput input = KeyFromTable(CsiOnlyKeys, final);
        if (input.kind == DecodedKey) return input;
    }
    if (NamedByFinal(sequence)) {
        DecodedInput input = KeyFromTable(LetterKeys, final);
        if (input.kind == DecodedKey) return input;
    }
    return UnknownKey();
}

DecodedInput DecodeControlSequence(const ControlSequence& sequence) {
    bool sgrMouse = sequence.privateMarker == '<' && (sequence.final == 'M' || sequence.final == 'm');
    if (sgrMouse) {
        if (sequence.parameterCount >= 3 && !sequence.hasIntermediate && !sequence.malformed) {
            return SgrMouseReport(sequence);
        }
        return Nothing();
    }
    // Private markers and intermediates are reports and answers of the
    // terminal (device attributes, modes), never keys.
    if (sequence.privateMarker != 0 || sequence.hasIntermediate || sequence.malformed) return Nothing();
    return KeyOfCsiFinal(sequence);
}

// ESC [ M and three bytes, each 32 more than its value: code, column, row.
// `start` is the index of the M.
FrontDecoding DecodeX10MouseReport(const uint8_t* bytes, int count, int start) {
    if (count < start + 4) return {};
    int code = (bytes[start + 1] - 32) & 0xFF;
    // Its release names no button, only "none", which ends all that is held.
    return Used(start + 4, TerminalMouseReport(code, false, bytes[start + 2] - 32, bytes[start + 3] - 32));
}

FrontDecoding DecodeLinuxFunctionKey(const uint8_t* bytes, int count, int start) {
    if (count < start + 2) return {};
    uint8_t final = bytes[start + 1];
    if (final < 0x20 || final > 0x7E) return UsedForNothing(start + 1);
    DecodedInput input = KeyFromTable(LinuxFunctionKeys, final);
    return Used(start + 2, input.kind == DecodedKey ? input : UnknownKey());
}

// A control sequence whose parameters begin at bytes[start]: after ESC [,
// or after the 8-bit CSI.
FrontDecoding DecodeCsi(const uint8_t* bytes, int count, int start) {
    if (count <= start) return {};
    if (bytes[start] == 'M') return DecodeX10MouseReport(bytes, count, start);
    if (bytes[start] == '[') return DecodeLinuxFunctionKey(bytes, count, start);
    ControlSequence sequence;
    int used = ScanControlSequence(bytes, count, start, sequence);
    if (sequence.final == 0) return UsedForNothing(used);
    return Used(used, DecodeControlSequence(sequence));
}

// ESC O (or the 8-bit SS3), an optional modifier, and a final: cursor keys,
// F1-F4, the keypad.
FrontDecoding DecodeSs3(const uint8_t* bytes, int count, int start) {
    ControlSequence sequence;
    int used = ScanControlSequence(bytes, count, start, sequence);
    if (sequence.final == 0) return UsedForNothing(used);
    if (sequence.privateMarker != 0 || sequence.hasIntermediate || sequence.malformed) return UsedForNothing(used);
    DecodedInput input = KeyFromTable(LetterKeys, sequence.final);
    if (input.kind == DecodedNothing) input = KeyFromTable(KeypadKeys, sequence.final);
    return Used(used, input.kind == DecodedKey ? input : UnknownKey());
}

// A string the terminal sends as one unit (OSC, DCS, APC, PM, SOS) whose
// text begins at bytes[start], swallowed whole up to its terminator: BEL,
// ESC \, or in 8-bit mode the 8-bit ST. An ESC that starts anything else
// ends the string there.
FrontDecoding DecodeTerminalString(const uint8_t* bytes, int count, int start, bool eightBit) {
    for (int i = start; i < count; ++i) {
        if (bytes[i] == Bell || (eightBit && bytes[i] == EightBitSt)) return UsedForNothing(i + 1);
        if (bytes[i] != Esc) continue;
        if (i + 1 == count) return {};
        return UsedForNothing(bytes[i + 1] == '\\' ? i + 2 : i);
    }
    return {};
}

bool StartsTerminalString(uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

// One UTF-8 character at the front of `bytes`: its length (0 while it is
// incomplete) and value. An invalid one is not valid; its length is then the
// bytes to drop: a stray or invalid lead alone, or a sequence up to the byte
// that broke it off.
struct Utf8Character {
    int length = 0;
    bool valid = false;
    char32_t value = 0;
};

Utf8Character ScanUtf8(const uint8_t* bytes, int count) {
    uint8_t lead = bytes[0];
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return Utf8Character{1, false, 0};
    }
    for (int i = 1; i < length; ++i) {
        if (i >= count) return {};
        if ((bytes[i] & 0xC0) != 0x80) return Utf8Character{i, false, 0};
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return Utf8Character{length, value >= smallest && value <= 0x10FFFF && !surrogate, value};
}

bool IsEightBitControl(char32_t character) { return character >= 0x80 && character <= 0x9F; }

// Alt with a key arrives as ESC and the key. Letters and digits give the
// console's extended codes; Alt with space gives what the console gives for
// it, the space with its scan code. Alt with any other printable key, a
// character outside ASCII such as o-umlaut included, is a key of its own too:
// one keystroke and not an Esc. The console has no code for those (its code
// would name the key's place on a keyboard the terminal does not describe),
// so they are the unknown key, which types nothing and closes nothing.
DecodedInput AltKey(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return Key(ExtendedKey(LetterScanCodes[byte - 'a']));
    if (byte >= 'A' && byte <= 'Z') return Key(ExtendedKey(LetterScanCodes[byte - 'A']));
    if (byte >= '1' && byte <= '9') return Key(ExtendedKey(static_cast<uint8_t>(ScanAlt1 + byte - '1')));
    if (byte == '0') return Key(ExtendedKey(ScanAlt1 + 9));
    if (byte == '-') return Key(ExtendedKey(ScanAlt1 + 10));
    if (byte == '=') return Key(ExtendedKey(ScanAlt1 + 11));
    if (byte == ' ') return Key(static_cast<uint16_t>(ExtendedKey(ScanSpace) | ' '));
    return UnknownKey();
}

// ESC and a byte from 0x80 on: Alt with a character, in UTF-8 or Latin-1.
// ESC before an 8-bit control, or before bytes that are no character, is Esc
// alone and the rest is decoded on its own.
FrontDecoding DecodeEscapeBeforeCharacter(const uint8_t* bytes, int count, bool eightBit) {
    if (eightBit) return bytes[1] >= 0xA0 ? Used(2, UnknownKey()) : Used(1, Key(CharacterKey(Esc)));
    Utf8Character character = ScanUtf8(bytes + 1, count - 1);
    if (character.length == 0) return {};
    if (!character.valid || IsEightBitControl(character.value)) return Used(1, Key(CharacterKey(Esc)));
    return Used(1 + character.length, UnknownKey());
}

FrontDecoding DecodeEscape(const uint8_t* bytes, int count, bool eightBit) {
    if (count < 2) return {};
    uint8_t next = bytes[1];
    if (next == '[') return DecodeCsi(bytes, count, 2);
    if (next == 'O') return DecodeSs3(bytes, count, 2);
    if (StartsTerminalString(next)) return DecodeTerminalString(bytes, count, 2, eightBit);
    if (next >= 0x20 && next < Delete) return Used(2, AltKey(next));
    if (next > Delete) return DecodeEscapeBeforeCharacter(bytes, count, eightBit);
    // ESC before a control byte, DEL or another ESC is Esc alone; the byte
    // is decoded on its own.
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

// A typed character that code page 437 has among the characters a PC
// keyboard can type (32-255, without the glyph of 127) becomes its byte;
// others are dropped. The glyphs of control codes are no keys: a pasted
// note sign must not act as Enter.
DecodedInput TypedUnicodeCharacter(char32_t character) {
    for (int byte = ' '; byte < 256; ++byte) {
        if (byte == Delete) continue;
        if (Cp437ToUnicode[byte] == character) return Key(CharacterKey(static_cast<uint8_t>(byte)));
    }
    return Nothing();
}

// A UTF-8 sequence of two to four bytes. A stray or invalid byte is dropped
// alone; a sequence broken off by a byte that does not continue it is
// dropped and decoding goes on at that byte. The 8-bit CSI and SS3 are
// controls in UTF-8 too, as U+009B and U+008F or as their lone bytes (which
// are no UTF-8 at all): never text.
FrontDecoding DecodeUtf8(const uint8_t* bytes, int count) {
    if (bytes[0] == EightBitCsi) return DecodeCsi(bytes, count, 1);
    if (bytes[0] == EightBitSs3) return DecodeSs3(bytes, count, 1);
    Utf8Character character = ScanUtf8(bytes, count);
    if (character.length == 0) return {};
    if (!character.valid) return UsedForNothing(character.length);
    if (character.value == EightBitCsi) return DecodeCsi(bytes, count, 2);
    if (character.value == EightBitSs3) return DecodeSs3(bytes, count, 2);
    return Used(character.length, TypedUnicodeCharacter(character.value));
}

// A terminal that is not in UTF-8 mode sends 8-bit controls (CSI, SS3 and
// the string introducers) and Latin-1 characters.
FrontDecoding DecodeEightBit(const uint8_t* bytes, int count) {
    uint8_t byte = bytes[0];
    if (byte == EightBitCsi) return DecodeCsi(bytes, count, 1);
    if (byte == EightBitSs3) return DecodeSs3(bytes, count, 1);
    if (byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F)
        return DecodeTerminalString(bytes, count, 1, true);
    if (byte < 0xA0) return UsedForNothing(1);
    return Used(1, TypedUnicodeCharacter(byte));
}

// How one of the terminal's key strings lies at the front of the bytes.
// In UTF-8 an 8-bit control that leads it may come as its two bytes.
enum KeyStringFit : uint8_t {
    KeyStringDiffers,
    KeyStringBegun,     // the bytes so far are its start
    KeyStringComplete,  // all of it, in `length` bytes
};

KeyStringFit FitKeyString(const std::string& key, const uint8_t* bytes, int count, bool utf8, int& length) {
    auto lead = static_cast<uint8_t>(key[0]);
    int skipped = utf8 && IsEightBitControl(lead) && bytes[0] == 0xC2 ? 1 : 0;
    length = static_cast<int>(key.size()) + skipped;
    int compared = std::min(length, count) - skipped;
    if (std::memcmp(key.data(), bytes + skipped, static_cast<size_t>(compared)) != 0) return KeyStringDiffers;
    return length > count ? KeyStringBegun : KeyStringComplete;
}

// The longest of the terminal's own key strings complete at the front
// (used -1 when none is), and whether a longer one may still come.
struct TerminalKeyMatch {
    FrontDecoding longest{-1, {}};
    bool mayGrow = false;
};

TerminalKeyMatch MatchTerminalKey(const InputDecoder& decoder, const uint8_t* bytes, int count) {
    TerminalKeyMatch match;
    for (const KeyString& entry : decoder.terminalKeys) {
        int length = 0;
        KeyStringFit fit = FitKeyString(entry.bytes, bytes, count, decoder.utf8, length);
        if (fit == KeyStringBegun) match.mayGrow = true;
        if (fit == KeyStringComplete && length > match.longest.used) match.longest = Used(length, Key(entry.key));
    }
    return match;
}

// The decoder's own forms at the front: its tables, mouse reports, text.
FrontDecoding DecodeOwnForm(const InputDecoder& decoder, const uint8_t* bytes, int count) {
    uint8_t byte = bytes[0];
    if (byte == Esc) return DecodeEscape(bytes, count, !decoder.utf8);
    if (byte < 0x80) return Used(1, DecodeSingleByte(byte));
    if (!decoder.utf8) return DecodeEightBit(bytes, count);
    return DecodeUtf8(bytes, count);
}

// ESC [ M (or CSI M) lies within the first `length` bytes: the old mouse
// report's start, whose three bytes after it have no end mark to wait for.
bool CoversOldMouseReport(const uint8_t* bytes, int length) {
    if (length >= 3 && bytes[0] == Esc && bytes[1] == '[' && bytes[2] == 'M') return true;
    return length >= 2 && bytes[0] == EightBitCsi && bytes[1] == 'M';
}

// What is left at the front when no more bytes will join it: a lone Esc is
// the Esc key, any other incomplete start is dropped.
FrontDecoding SettleIncompleteFront(const uint8_t* bytes, int count) {
    if (count == 1 && bytes[0] == Esc) return Used(1, Key(CharacterKey(Esc)));
    return UsedForNothing(count);
}

// Decodes one key, report or control byte at the front of `bytes`: the
// bytes it used and what they stand for, or 0 bytes when they are the start
// of something incomplete. `settling`: the deadline passed, no more bytes
// will join these, and whatever is at the front is decided now.
//
// The terminal's own key strings and the decoder's own forms compete, and
// the longest complete one wins; where the two are as long, the terminal's
// string wins. While a longer one may still come (one of the terminal's
// strings, or a sequence of the decoder's own, such as a mouse report, that
// is not complete yet) the front waits for more within the Esc delay, even
// when a shorter string is complete already: one terminal's Enter (ESC [)
// is the start of its function keys and of every mouse report. The old
// mouse report is not waited for behind a complete string of the terminal
// that covers its ESC [ M: that string is the terminal's key.
FrontDecoding DecodeFront(const InputDecoder& decoder, const uint8_t* bytes, int count, bool settling) {
    TerminalKeyMatch terminalKey = MatchTerminalKey(decoder, bytes, count);
    if (terminalKey.mayGrow && !settling) return {};
    FrontDecoding own = DecodeOwnForm(decoder, bytes, count);
    FrontDecoding longest = terminalKey.longest;
    if (longest.used < 0) return own.used == 0 && settling ? SettleIncompleteFront(bytes, count) : own;
    if (own.used > longest.used) return own;
    if (own.used == 0 && !settling && !CoversOldMouseReport(bytes, longest.used)) return {};
    return longest;
}

// Swallows the rest of an over-long sequence up to and with its final byte;
// false once the byte is no longer part of it and must be decoded.
bool SkipSequenceByte(InputDecoder& decoder, uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x3F) return true;
    decoder.skipping = SkippingNothing;
    return byte >= 0x40 && byte <= 0x7E;
}

void AppendToTail(InputDecoder& decoder, uint8_t byte) { decoder.tail[decoder.tailLength++] = byte; }

// Swallows the rest of an over-long string up to and with its terminator;
// false once the byte must be decoded (after an ESC that starts something
// else, which is put back first).
bool SkipStringByte(InputDecoder& decoder, uint8_t byte) {
    if (decoder.stringSawEscape) {
        decoder.stringSawEscape = false;
        decoder.skipping = SkippingNothing;
        if (byte == '\\') return true;
        AppendToTail(decoder, Esc);
        return false;
    }
    if (byte == Esc) {
        decoder.stringSawEscape = true;
        return true;
    }
    if (byte == Bell || (!decoder.utf8 && byte == EightBitSt)) decoder.skipping = SkippingNothing;
    return true;
}

void DropTailFront(InputDecoder& decoder, int count) {
    decoder.tailLength -= count;
    std::memmove(decoder.tail, decoder.tail + count, static_cast<size_t>(decoder.tailLength));
}

bool TailStartsString(const InputDecoder& decoder) {
    if (decoder.tailLength >= 2 && decoder.tail[0] == Esc) return StartsTerminalString(decoder.tail[1]);
    uint8_t lead = decoder.tail[0];
    return !decoder.utf8 && (lead == 0x90 || lead == 0x98 || lead == 0x9D || lead == 0x9E || lead == 0x9F);
}

bool InputPending(const InputDecoder& decoder) { return decoder.tailLength > 0 || decoder.skipping != SkippingNothing; }

}  // namespace

void TakeInputByte(InputDecoder& decoder, uint8_t byte) {
    if (decoder.skipping == SkippingSequence && SkipSequenceByte(decoder, byte)) return;
    if (decoder.skipping == SkippingString && SkipStringByte(decoder, byte)) return;
    AppendToTail(decoder, byte);
}

DecodedInput NextDecodedInput(InputDecoder& decoder) {
    if (decoder.tailLength == 0) return DecodedInput{};
    FrontDecoding front = DecodeFront(decoder, decoder.tail, decoder.tailLength, false);
    if (front.used > 0) {
        DropTailFront(decoder, front.used);
        return front.input;
    }
    // Only a sequence with endless parameters or a long string can fill the
    // tail; its rest is swallowed as it comes.
    if (decoder.tailLength == InputTailCapacity) {
        decoder.skipping = TailStartsString(decoder) ? SkippingString : SkippingSequence;
        decoder.stringSawEscape = decoder.tail[InputTailCapacity - 1] == Esc && decoder.skipping == SkippingString;
        decoder.tailLength = 0;
    }
    return DecodedInput{};
}

void NoteInputArrival(InputDecoder& decoder, int64_t nowMs) {
    decoder.deadlineMs = InputPending(decoder) ? nowMs + decoder.escapeDelayMs : -1;
}

DecodedInput ExpireInput(InputDecoder& decoder, int64_t nowMs) {
    if (!InputPending(decoder) || nowMs < decoder.deadlineMs) return DecodedInput{};
    if (decoder.skipping != SkippingNothing) {
        // The rest of an over-long sequence or string never came.
        decoder.tailLength = 0;
        decoder.skipping = SkippingNothing;
        decoder.stringSawEscape = false;
    }
    DecodedInput input = Nothing();
    if (decoder.tailLength > 0) {
        FrontDecoding front = DecodeFront(decoder, decoder.tail, decoder.tailLength, true);
        DropTailFront(decoder, front.used);
        input = front.input;
    }
    // What is left behind the settled front is due as well.
    if (decoder.tailLength == 0) decoder.deadlineMs = -1;
    return input;
}

int64_t InputDeadlineMs(const InputDecoder& decoder) { return InputPending(decoder) ? decoder.deadlineMs : -1; }

DecodedInput DecodeAltCharacter(uint8_t character) { return AltKey(character); }

DecodedInput DecodeAsciiCharacter(uint8_t character) { return DecodeSingleByte(character); }

DecodedInput DecodeTypedCharacter(char32_t character) { return TypedUnicodeCharacter(character); }
