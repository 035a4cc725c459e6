// ReadKeyCode: sleeps in the input pump until the keyboard buffer holds a
// code, then hands it out, a pending break first.
#include "platform/run/key_reading.h"

#include "platform/model/break_request.h"
#include "platform/model/keyboard.h"
#include "platform/run/input_pump.h"

uint8_t ReadKeyCode() {
    while (!KeyWaiting()) IdleUntilInput();
    // A break pending now ends the program before any key is handed out.
    CheckBreak();
    return TakeKeyCode();
}
