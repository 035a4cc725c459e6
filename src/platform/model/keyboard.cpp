// The keyboard buffer: a ring of 15 keystrokes that the input pump fills
// and the screen layer empties, a code or a whole keystroke at a time.
// Waiting for a key is run/key_reading.cpp's business.
#include "platform/model/keyboard.h"

KeyboardState Keyboard;

namespace {

uint16_t TakeKeystroke() {
    uint16_t key = Keyboard.keys[Keyboard.head];
    Keyboard.head = (Keyboard.head + 1) % KeyboardBufferSize;
    --Keyboard.count;
    return key;
}

}  // namespace

bool PushKeystroke(uint16_t keyCode) {
    if (Keyboard.count == KeyboardBufferSize) return false;
    Keyboard.keys[(Keyboard.head + Keyboard.count) % KeyboardBufferSize] = keyCode;
    ++Keyboard.count;
    return true;
}

void FlushKeyboard() { Keyboard = KeyboardState{}; }

bool KeyWaiting() { return Keyboard.scanPending || Keyboard.count > 0; }

uint8_t TakeKeyCode() {
    if (Keyboard.scanPending) {
        Keyboard.scanPending = false;
        return Keyboard.pendingScan;
    }
    uint16_t key = TakeKeystroke();
    uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    if (ch == 0) {
        Keyboard.scanPending = true;
        Keyboard.pendingScan = static_cast<uint8_t>(key >> 8);
    }
    return ch;
}

// Leaves a scan code that ReadKeyCode still owes where it is: that half of a
// keystroke belongs to the reader that took its 0.
void PollKeyEvent(KeyEvent& event) {
    event = KeyEvent{};
    if (Keyboard.count == 0) return;
    event.kind = EventKeyDown;
    event.keyCode = TakeKeystroke();
}
