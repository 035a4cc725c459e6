// The pass steps shared by the short and the long selection list.
#include "screen/list_pass.h"

#include "platform/model/keyboard.h"
#include "platform/run/key_reading.h"
#include "screen/list_moves.h"
#include "screen/screen_helpers.h"

namespace {

constexpr uint8_t PointerMark = 219;

}  // namespace

void DrawPointerMark(const MouseEvent& lastMouse) {
    // Mouse cells count from 0 and text positions from 1, so cell 0, 0 is marked at 1, 1.
    PutTextAt(static_cast<uint8_t>(lastMouse.column + 1), static_cast<uint8_t>(lastMouse.row + 1),
              MakeTextFromBytes(&PointerMark, 1));
}

uint8_t TakePassKeyCode(const MouseEvent& lastMouse, int lastRow) {
    uint8_t keyCode = ' ';
    if (KeyWaiting()) keyCode = ReadKeyCode();
    // Tested after the read, so a click overrides the key already taken. With lastRow 20, mouse
    // row 19 still chooses and row 20 does not.
    if (lastMouse.buttons == LeftButton && lastMouse.row + 1 <= lastRow) keyCode = KeyEnter;
    return keyCode;
}
