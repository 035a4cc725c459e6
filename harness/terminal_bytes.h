// What a terminal sends for the keys and mouse actions that tests script:
// the byte strings of a few keys and builders of mouse reports, in xterm's
// SGR form unless named otherwise. Shared by the unit tests (through the
// scripted terminal) and anything else that types at the program.
#pragma once

#include <string>

namespace terminal_bytes {

inline const std::string Up = "\x1b[A";
inline const std::string Down = "\x1b[B";
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";

// Mouse reports at a 0-based cell. `button` is the report's button number:
// 0 left, 1 middle, 2 right; for a move, the button held (0, 1, 2) or 3 for
// none.
std::string SgrMousePress(int button, int column0, int row0);    // ESC[<b;x;yM
std::string SgrMouseRelease(int button, int column0, int row0);  // ESC[<b;x;ym
std::string SgrMouseMove(int button, int column0, int row0);     // ESC[<32+b;x;yM
std::string WheelUp(int column0, int row0);                      // ESC[<64;x;yM
std::string WheelDown(int column0, int row0);                    // ESC[<65;x;yM

// The older form: ESC [ M and three bytes, each 32 more than its value,
// with a 1-based cell.
std::string X10Report(int code, int column1, int row1);

}  // namespace terminal_bytes
