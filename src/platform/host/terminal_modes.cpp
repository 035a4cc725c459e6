// Choosing a terminal's modes from its description and spelling them out.
// terminal_modes.h says what each mode is and when it is sent.
#include "platform/host/terminal_modes.h"

namespace {

// Buttons, motion with a button held, any motion, in the SGR form; off in
// the reverse order.
constexpr char MouseReportingOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr char MouseReportingOff[] = "\033[?1003l\033[?1006l\033[?1002l\033[?1000l";

bool DescribesAMouse(const TerminalCaps& caps) { return !caps.mouseKey.empty() || !caps.xtermMouse.empty(); }

}  // namespace

TerminalModes ChooseTerminalModes(const TerminalCaps& caps, bool mouseWanted) {
    TerminalModes modes;
    modes.alternateScreen = !caps.enterAltScreen.empty() && !caps.exitAltScreen.empty();
    // Where the highlight has no look of its own, the shown cursor marks it.
    modes.hiddenCursor =
        !caps.hideCursor.empty() && !caps.showCursor.empty() && caps.highlight != HighlightLook::Cursor;
    modes.keypad = !caps.keypadOn.empty();
    modes.mouseReporting = mouseWanted && DescribesAMouse(caps);
    modes.askSynchronized = modes.alternateScreen && DescribesAMouse(caps);
    return modes;
}

std::string TerminalModesOnBytes(const TerminalCaps& caps, const TerminalModes& modes) {
    std::string bytes;
    if (modes.alternateScreen) bytes += FormatCap(caps.enterAltScreen);
    if (modes.hiddenCursor) bytes += FormatCap(caps.hideCursor);
    if (modes.mouseReporting) bytes += MouseReportingOn;
    if (modes.keypad) bytes += FormatCap(caps.keypadOn);
    return bytes;
}

std::string TerminalModesOffBytes(const TerminalCaps& caps, const TerminalModes& modes, int rows) {
    std::string bytes;
    if (modes.mouseReporting) bytes += MouseReportingOff;
    if (modes.keypad) bytes += FormatCap(caps.keypadOff);
    bytes += FormatCap(caps.resetPen);
    if (modes.hiddenCursor) bytes += FormatCap(caps.showCursor);
    if (modes.alternateScreen)
        bytes += FormatCap(caps.exitAltScreen);
    else if (rows > 0)
        bytes += FormatCap(caps.cursorAddress, rows - 1, 0);
    return bytes;
}
