// Timing what libvterm shows of a measured program, and the byte counts of
// its output. The program is started by the harness (tests/e2e/
// pty_session.cpp) with its standard output left on the pty, since the peer
// menus draw there; reading into the emulator, keys and mouse reports are
// the harness's too.
#include "bench/bench_pty.h"

#include <vterm.h>

#include <chrono>
#include <cstring>

#include "harness/ornivad_screen.h"

namespace {

// Times what the emulated screen shows and weighs the bytes behind it. The waits alternate between
// asking for a state and pumping output into the session, because the screen changes only when
// output is read. The readings of the screen go cell by cell through LookOfCell, on which
// FullFrameBytes builds its estimate of a whole redraw. Rows and columns are counted from 1 here
// and turned into libvterm's counting from 0 only in CellOf.
VTermScreenCell CellOf(const PtySession& session, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(session.screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

// The SGR parameter of an ANSI colour index (or the default) as foreground
// (base 30) or background (base 40).
std::string ColourParameter(int colour, int base) {
    // A negative colour is the default one, 39 or 49. Colour 3 gives 33 or 43, and the bright
    // colour 12 gives 94 or 104.
    if (colour < 0) return std::to_string(base + 9);
    if (colour < 8) return std::to_string(base + colour);
    return std::to_string(base + 60 + colour - 8);
}

size_t SgrBytes(const CellLook& look) {
    // Each sequence starts with a reset, so it stands on its own whatever came before. Bold on
    // default colours is ESC [0;1;39;49m, 12 bytes; without bold it is 10.
    std::string sgr = "\x1b[0";
    if (look.bold) sgr += ";1";
    if (look.reverse) sgr += ";7";
    sgr += ';';
    sgr += ColourParameter(look.foreground, 30);
    sgr += ';';
    sgr += ColourParameter(look.background, 40);
    sgr += 'm';
    return sgr.size();
}

size_t GlyphBytes(uint32_t glyph) { return Utf8(glyph).size(); }

}  // namespace

double BenchNowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

SessionOptions MeasuredProgram(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    SessionOptions options;
    options.argv = argv;
    options.workingDirectory = workingDirectory;
    options.standardOutputOnTerminal = true;
    return options;
}

double WaitTimed(PtySession& session, const std::function<bool()>& condition, double startMs, int timeoutMs) {
    const double deadline = BenchNowMs() + timeoutMs;
    for (;;) {
        // Asked before the first read and before the deadline, so a state already reached is never
        // reported as a timeout.
        if (condition()) return BenchNowMs() - startMs;
        if (BenchNowMs() >= deadline) return -1;
        PumpOutput(session, 2);
    }
}

bool WaitForQuiet(PtySession& session, int quietMs, int timeoutMs) {
    const double deadline = BenchNowMs() + timeoutMs;
    // The quiet time counts from the call, so a silent program takes quietMs to pass, and
    // timeoutMs has to be longer than quietMs.
    double lastBytes = BenchNowMs();
    while (BenchNowMs() < deadline) {
        if (PumpOutput(session, 5)) {
            lastBytes = BenchNowMs();
        } else if (BenchNowMs() - lastBytes >= quietMs) {
            return true;
        }
    }
    return false;
}

void ReadOutputFor(PtySession& session, int durationMs) {
    const double end = BenchNowMs() + durationMs;
    for (double now = BenchNowMs(); now < end; now = BenchNowMs()) {
        // The cast drops the fraction, so one is added: with 0.4 ms left the wait is 1 ms, not a
        // busy loop of waits of 0.
        PumpOutput(session, static_cast<int>(end - now) + 1);
    }
}

int CountFullClears(const std::string& bytes) {
    // None of these is part of another, so one clear is not counted twice: a cursor sent home and
    // then CSI 2 J matches the first alone.
    static const char* const kClears[] = {"\x1b[2J", "\x1b[3J", "\x1b[H\x1b[J", "\x1b[H\x1b[0J", "\x1b[1;1H\x1b[J"};
    int count = 0;
    for (const char* clear : kClears) {
        for (size_t at = bytes.find(clear); at != std::string::npos; at = bytes.find(clear, at + 1)) ++count;
    }
    return count;
}

size_t FullFrameBytes(const PtySession& session) {
    // Plain ASCII on default colours in 80x25 comes to 3 for the cursor, 10 for one SGR, 2000
    // glyphs and 24 × 2 line ends: 2061 bytes.
    size_t bytes = std::strlen("\x1b[H");
    bool first = true;
    CellLook previous;
    for (int row = 1; row <= session.rows; ++row) {
        for (int column = 1; column <= session.columns; ++column) {
            CellLook look = LookOfCell(session, column, row);
            if (first || !SameLook(look, previous)) bytes += SgrBytes(look);
            first = false;
            previous = look;
            bytes += GlyphBytes(CellGlyph(session, column, row));
        }
        if (row < session.rows) bytes += 2;
    }
    return bytes;
}

CellLook LookOfCell(const PtySession& session, int column, int row) {
    VTermScreenCell cell = CellOf(session, column, row);
    return CellLook{CellForeground(session, column, row), CellBackground(session, column, row), cell.attrs.reverse != 0,
                    cell.attrs.bold != 0};
}

bool SameLook(const CellLook& a, const CellLook& b) {
    return a.foreground == b.foreground && a.background == b.background && a.reverse == b.reverse && a.bold == b.bold;
}

ScreenSpot FindText(const PtySession& session, const std::string& text) {
    for (int row = 1; row <= session.rows; ++row) {
        std::string line = RowText(session, row);
        size_t at = line.find(text);
        if (at == std::string::npos) continue;
        // The column counts glyphs, not UTF-8 bytes.
        int column = 1;
        // UTF-8 continuation bytes are passed over. In "│ Quit" the text starts at byte 4, but
        // only two glyphs stand before it, so the column is 3.
        for (size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        return ScreenSpot{row, column};
    }
    return ScreenSpot{};
}

std::string DescribeBenchScreen(const PtySession& session) {
    std::string text = DescribeScreen(session);
    std::string errors = ReadStandardError(session);
    if (!errors.empty()) text += "standard error:\n" + errors + "\n";
    return text;
}
