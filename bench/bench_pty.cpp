// Starting a measured program in a pty and timing what libvterm then shows.
// The harness's own start sends standard output to a file, which suits our
// program (it draws on /dev/tty) but not the peer menus, which draw on
// standard output; so the start is here and everything after it (reading
// into the emulator, keys, mouse reports) is the harness's.
#include "bench/bench_pty.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

std::vector<std::string> BenchEnvironment() {
    static const char* const kReplaced[] = {"TERM=", "LANG=", "LC_", "LINES=", "COLUMNS="};
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const char* name : kReplaced) replaced = replaced || std::strncmp(*entry, name, std::strlen(name)) == 0;
        if (!replaced) result.emplace_back(*entry);
    }
    result.emplace_back("TERM=xterm-256color");
    result.emplace_back("LANG=C.UTF-8");
    result.emplace_back("LC_ALL=C.UTF-8");
    return result;
}

std::vector<char*> PointersTo(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

void MakeEmulator(PtySession& session) {
    session.vterm = vterm_new(session.rows, session.columns);
    vterm_set_utf8(session.vterm, 1);
    session.screen = vterm_obtain_screen(session.vterm);
    vterm_screen_enable_altscreen(session.screen, 1);
    vterm_screen_reset(session.screen, 1);
}

// Runs in the child between fork and exec: only system calls from here on.
[[noreturn]] void BecomeMeasuredProgram(const std::string& folder, const std::string& stderrPath,
                                        std::vector<char*>& argv, std::vector<char*>& envp) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0) _exit(126);
    dup2(err, STDERR_FILENO);
    close(err);
    execvpe(argv[0], argv.data(), envp.data());  // searches PATH for the peers
    _exit(127);
}

VTermScreenCell CellOf(const PtySession& session, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(session.screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

// The SGR parameter of an ANSI colour index (or the default) as foreground
// (base 30) or background (base 40).
std::string ColourParameter(int colour, int base) {
    if (colour < 0) return std::to_string(base + 9);
    if (colour < 8) return std::to_string(base + colour);
    return std::to_string(base + 60 + colour - 8);
}

size_t SgrBytes(const CellLook& look) {
    std::string sgr = "\x1b[0";
    if (look.bold) sgr += ";1";
    if (look.reverse) sgr += ";7";
    sgr += ";" + ColourParameter(look.foreground, 30) + ";" + ColourParameter(look.background, 40) + "m";
    return sgr.size();
}

size_t GlyphBytes(uint32_t glyph) { return Utf8(glyph).size(); }

}  // namespace

double BenchNowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool StartBenchSession(PtySession& session, const std::vector<std::string>& argv, const std::string& workingDirectory) {
    char pattern[] = "/tmp/ornivad-bench-pty-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (scratch == nullptr || argv.empty()) return false;
    session.scratchDirectory = scratch;
    session.stderrPath = session.scratchDirectory + "/stderr";
    MakeEmulator(session);

    std::vector<std::string> argvStrings = argv;
    std::vector<std::string> envStrings = BenchEnvironment();
    std::vector<char*> args = PointersTo(argvStrings);
    std::vector<char*> envp = PointersTo(envStrings);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(session.rows);
    size.ws_col = static_cast<unsigned short>(session.columns);
    const pid_t pid = forkpty(&session.master, nullptr, nullptr, &size);
    if (pid == 0) BecomeMeasuredProgram(workingDirectory, session.stderrPath, args, envp);
    if (pid < 0) return false;
    session.child = pid;
    fcntl(session.master, F_SETFL, fcntl(session.master, F_GETFL) | O_NONBLOCK);
    return true;
}

double WaitTimed(PtySession& session, const std::function<bool()>& condition, double startMs, int timeoutMs) {
    const double deadline = BenchNowMs() + timeoutMs;
    for (;;) {
        if (condition()) return BenchNowMs() - startMs;
        if (BenchNowMs() >= deadline) return -1;
        PumpOutput(session, 2);
    }
}

bool WaitForQuiet(PtySession& session, int quietMs, int timeoutMs) {
    const double deadline = BenchNowMs() + timeoutMs;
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
        PumpOutput(session, static_cast<int>(end - now) + 1);
    }
}

int CountFullClears(const std::string& bytes) {
    static const char* const kClears[] = {"\x1b[2J", "\x1b[3J", "\x1b[H\x1b[J", "\x1b[H\x1b[0J", "\x1b[1;1H\x1b[J"};
    int count = 0;
    for (const char* clear : kClears) {
        for (size_t at = bytes.find(clear); at != std::string::npos; at = bytes.find(clear, at + 1)) ++count;
    }
    return count;
}

size_t FullFrameBytes(const PtySession& session) {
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
        for (size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        return ScreenSpot{row, column};
    }
    return ScreenSpot{};
}

std::string DescribeBenchScreen(const PtySession& session) {
    std::string text = "screen:\n";
    for (int row = 1; row <= session.rows; ++row) {
        text += (row < 10 ? " " : "") + std::to_string(row) + "|" + RowText(session, row) + "\n";
    }
    std::string errors = ReadStandardError(session);
    if (!errors.empty()) text += "standard error:\n" + errors + "\n";
    return text;
}
