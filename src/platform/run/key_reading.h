// Waiting for a key code: the one keyboard operation that waits. The buffer
// it reads is model/keyboard.h; the wait itself is run/input_pump.h.
#pragma once

#include <cstdint>

// The next key code: a character key gives its character; an extended key
// gives 0 and, at the next call, its scan code. Waits for a key when none
// is waiting; acts on a pending break before it returns.
uint8_t ReadKeyCode();
