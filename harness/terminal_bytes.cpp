// The byte strings of the mouse reports that tests script.
#include "harness/terminal_bytes.h"

namespace terminal_bytes {

namespace {

// Builds mouse reports by putting an event code and a cell into a fixed frame. The SGR builders go
// through SgrReport, which turns 0-based cells into 1-based decimals, while X10Report expects
// 1-based cells and writes single bytes.
std::string SgrReport(int code, int column0, int row0, char final) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column0 + 1) + ";" + std::to_string(row0 + 1) + final;
}

}  // namespace

std::string SgrMousePress(int button, int column0, int row0) { return SgrReport(button, column0, row0, 'M'); }

std::string SgrMouseRelease(int button, int column0, int row0) { return SgrReport(button, column0, row0, 'm'); }

// The 32 marks motion, so a move with no button held (3) is sent as 35.
std::string SgrMouseMove(int button, int column0, int row0) { return SgrReport(32 + button, column0, row0, 'M'); }

std::string WheelUp(int column0, int row0) { return SgrReport(64, column0, row0, 'M'); }

std::string WheelDown(int column0, int row0) { return SgrReport(65, column0, row0, 'M'); }

std::string X10Report(int code, int column1, int row1) {
    return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column1) +
           static_cast<char>(32 + row1);
}

}  // namespace terminal_bytes
