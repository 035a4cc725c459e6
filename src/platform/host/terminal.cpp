// The real terminal: the controlling terminal (/dev/tty) taken over with
// ncurses for output, our own mouse modes, the signals that touch the
// terminal, raw input bytes for the input decoder, the clock and the process
// exit. terminal_screen.cpp draws the model; run/runtime.cpp owns the way out.
//
// Signal handlers only set flags and wake the wait through a pipe, so no
// signal is lost between looking at the flags and sleeping; ReadTerminalBytes
// looks at them. SIGTERM, SIGHUP and SIGQUIT are reported to the caller,
// which ends the program; so is a terminal that has gone away.
#include "platform/host/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_screen.h"
#include "platform/model/break_request.h"

namespace {

// xterm mouse reporting: buttons, motion with a button held, any motion, in
// the SGR form. ncurses never asks for motion, so the program sets the modes
// itself and must switch them off again on every way out.
constexpr char MouseReportingOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr char MouseReportingOff[] = "\033[?1003l\033[?1006l\033[?1002l\033[?1000l";

struct RealTerminal {
    int descriptor = -1;  // /dev/tty, read and written
    FILE* stream = nullptr;
    SCREEN* screen = nullptr;
    bool shown = false;      // our modes and screen are on the terminal
    bool localeUtf8 = true;  // the user's locale, before any stand-in
    termios shellModes{};    // as found, for the emergency restore
    // The entry's keypad-transmit strings, sent while our screen is shown.
    std::string keypadOn;
    std::string keypadOff;
    // Bytes that put the terminal back without ncurses, from a crash handler.
    char emergencyRestore[160] = {};
    size_t emergencyLength = 0;
};

RealTerminal Terminal;

// Set by the handlers, acted on by ReadTerminalBytes.
volatile std::sig_atomic_t ResizePending = 0;
volatile std::sig_atomic_t SuspendPending = 0;
volatile std::sig_atomic_t ContinuePending = 0;
volatile std::sig_atomic_t TerminatePending = 0;  // the signal's number
volatile std::sig_atomic_t TerminalShown = 0;     // for the crash handler
int WakeRead = -1;
int WakeWrite = -1;

void WriteAll(int descriptor, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nothing more can be done for this descriptor
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void WriteAll(int descriptor, std::string_view bytes) { WriteAll(descriptor, bytes.data(), bytes.size()); }

// --- Signals -----------------------------------------------------------

void WakeTheWait() {
    int savedErrno = errno;
    char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(WakeWrite, &byte, 1);
    errno = savedErrno;
}

// Every caught signal but a crash: note what came and wake the wait.
void OnSignal(int signal) {
    switch (signal) {
        case SIGINT: BreakRequested = 1; break;
        case SIGWINCH: ResizePending = 1; break;
        case SIGTSTP: SuspendPending = 1; break;
        case SIGCONT: ContinuePending = 1; break;
        default: TerminatePending = signal; break;  // SIGTERM, SIGHUP, SIGQUIT
    }
    WakeTheWait();
}

// A crash: put the terminal back with async-signal-safe calls only, then die
// of the same signal (the handler was reset on entry).
void OnFatalSignal(int signal) {
    if (TerminalShown) {
        WriteAll(Terminal.descriptor, Terminal.emergencyRestore, Terminal.emergencyLength);
        tcsetattr(Terminal.descriptor, TCSADRAIN, &Terminal.shellModes);
    }
    raise(signal);
}

enum SignalHandling : uint8_t {
    SignalCaught,   // OnSignal notes it for ReadTerminalBytes
    SignalIgnored,  // SIGPIPE: a closed standard output gives EPIPE, not death
    SignalFatal,    // OnFatalSignal restores the terminal, then the signal kills
};

struct SignalRoute {
    int signal;
    SignalHandling handling;
};

// Installed before newterm, so ncurses keeps its own handlers out.
// clang-format off
const SignalRoute SignalRoutes[] = {
    {SIGINT,   SignalCaught},
    {SIGWINCH, SignalCaught},
    {SIGTSTP,  SignalCaught},
    {SIGCONT,  SignalCaught},
    {SIGTERM,  SignalCaught},
    {SIGHUP,   SignalCaught},
    {SIGQUIT,  SignalCaught},
    {SIGPIPE,  SignalIgnored},
    {SIGSEGV,  SignalFatal},
    {SIGBUS,   SignalFatal},
    {SIGFPE,   SignalFatal},
    {SIGILL,   SignalFatal},
    {SIGABRT,  SignalFatal},
};
// clang-format on

// No SA_RESTART: a caught signal interrupts the wait. A fatal signal's
// handler is reset on entry, so raising it again kills.
void Route(int signal, SignalHandling handling) {
    struct sigaction action {};
    action.sa_handler = handling == SignalIgnored ? SIG_IGN : handling == SignalFatal ? OnFatalSignal : OnSignal;
    action.sa_flags = handling == SignalFatal ? static_cast<int>(SA_RESETHAND | SA_NODEFER) : 0;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void InstallSignalRoutes() {
    for (const SignalRoute& route : SignalRoutes) Route(route.signal, route.handling);
}

std::string OpenWakePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::string("cannot set up signal handling: ") + std::strerror(errno);
    WakeRead = ends[0];
    WakeWrite = ends[1];
    return {};
}

void DrainWakePipe() {
    char bytes[64];
    while (read(WakeRead, bytes, sizeof bytes) > 0) {
    }
}

// --- Taking over and giving back ------------------------------------------

// Glyphs need a UTF-8 character type; under LC_ALL=C ncursesw would print
// them as garbage, so C.UTF-8 stands in for a locale that is not UTF-8.
void ChooseCharacterType() {
    const char* chosen = std::setlocale(LC_CTYPE, "");
    Terminal.localeUtf8 = chosen != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!Terminal.localeUtf8) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string OpenControllingTerminal() {
    Terminal.descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Terminal.descriptor < 0) {
        return std::string("needs a terminal to draw on, but /dev/tty cannot be opened (") + std::strerror(errno) +
               "); run it in a terminal window";
    }
    tcgetattr(Terminal.descriptor, &Terminal.shellModes);
    Terminal.stream = fdopen(Terminal.descriptor, "r+");
    if (Terminal.stream == nullptr) return std::string("cannot use /dev/tty: ") + std::strerror(errno);
    return {};
}

// The terminal's string for capability `name`, or null when it has none.
const char* Capability(const char* name) {
    char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

bool HasCapability(const char* name) { return Capability(name) != nullptr; }

void AppendCapability(std::string& bytes, const char* name) {
    if (const char* value = Capability(name)) bytes += value;
}

// What endwin would send, prepared now for a crash handler that cannot call it.
void PrepareEmergencyRestore() {
    std::string bytes = MouseReportingOff + Terminal.keypadOff;
    AppendCapability(bytes, "sgr0");
    AppendCapability(bytes, "cnorm");
    AppendCapability(bytes, "rmcup");
    Terminal.emergencyLength = std::min(bytes.size(), sizeof Terminal.emergencyRestore);
    std::memcpy(Terminal.emergencyRestore, bytes.data(), Terminal.emergencyLength);
}

// Ctrl-S would otherwise freeze the screen until Ctrl-Q, which nothing on the
// screen explains, and Ctrl-\ would end the program as SIGQUIT; on the
// console both are keys (19 and 28). ncurses keeps the modes as the
// program's own, so a resume after Ctrl-Z restores them too.
void TurnOffFlowControlAndQuit() {
    termios modes{};
    if (tcgetattr(Terminal.descriptor, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(Terminal.descriptor, TCSADRAIN, &modes);
    def_prog_mode();
}

std::string StartCurses() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0')
        return "TERM is not set; set it to your terminal's type, e.g. TERM=xterm-256color";
    Terminal.screen = newterm(nullptr, Terminal.stream, Terminal.stream);
    if (Terminal.screen == nullptr) {
        return std::string("does not know the terminal type \"") + type +
               "\"; set TERM to your terminal's type, e.g. TERM=xterm-256color";
    }
    set_term(Terminal.screen);
    if (!HasCapability("cup")) {
        // Nothing was drawn yet, so the terminal is as it was found.
        endwin();
        return std::string("cannot place text on a terminal of type \"") + type +
               "\"; run it in a terminal with cursor addressing, e.g. TERM=xterm-256color";
    }
    cbreak();  // keys one at a time; ISIG stays on, so Ctrl-C and Ctrl-Z are signals
    noecho();
    nonl();         // CR stays CR; the decoder maps CR and LF to Enter
    typeahead(-1);  // ncurses must not look at our input while it draws
    intrflush(stdscr, FALSE);
    TurnOffFlowControlAndQuit();
    if (has_colors()) start_color();
    curs_set(0);
    if (const char* on = Capability("smkx")) Terminal.keypadOn = on;
    if (const char* off = Capability("rmkx")) Terminal.keypadOff = off;
    return {};
}

// Puts our modes and screen on the terminal and draws the model. Used at the
// start and on every resume.
void ShowTerminal(bool repaintAll) {
    DrawScreen(repaintAll);  // the first update after newterm or endwin enters the screen
    WriteAll(Terminal.descriptor, MouseReportingOn + Terminal.keypadOn);
    Terminal.shown = true;
    TerminalShown = 1;
}

// Gives the terminal back: mouse reporting off before endwin, which leaves
// the alternate screen, shows the cursor and restores the shell's modes.
void HideTerminal() {
    if (!Terminal.shown) return;
    Terminal.shown = false;
    TerminalShown = 0;
    WriteAll(Terminal.descriptor, MouseReportingOff + Terminal.keypadOff);
    endwin();
    std::fflush(Terminal.stream);
}

// --- Acting on signals ----------------------------------------------------

// Takes the terminal's current size into ncurses; true when it changed.
bool TakeTerminalSize() {
    winsize size{};
    if (ioctl(Terminal.descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    if (size.ws_row == LINES && size.ws_col == COLS) return false;
    resizeterm(size.ws_row, size.ws_col);
    return true;
}

// Ctrl-Z: the terminal goes back to the shell, the process stops as a job
// does (SIGTSTP's default action, so the shell reports a stopped job; an
// orphaned process is not stopped), and on resume our screen comes back.
void StopAsAJob() {
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    Route(SIGTSTP, SignalCaught);
}

void Suspend() {
    HideTerminal();
    StopAsAJob();
    ContinuePending = 0;
    TakeTerminalSize();
    ShowTerminal(true);
}

// Acts on what the handlers noted and says whether the caller should come
// back at once: a request to terminate for the caller to act on, or quiet
// after a suspend, a resize or a break request.
bool ActOnSignals(TerminalRead& read) {
    bool acted = false;
    if (TerminatePending) {
        read = TerminalRead{TerminalSignal, 0, TerminatePending};
        return true;
    }
    if (SuspendPending) {
        SuspendPending = 0;
        if (Terminal.shown)
            Suspend();
        else
            StopAsAJob();
        acted = true;
    }
    if (ResizePending || ContinuePending) {
        // After a stop from outside (SIGSTOP) the screen may have been drawn over.
        ResizePending = 0;
        ContinuePending = 0;
        if (Terminal.shown) {
            TakeTerminalSize();
            DrawScreen(true);
        }
        acted = true;
    }
    return acted || BreakRequested;
}

}  // namespace

std::string OpenTerminal() {
    if (Terminal.screen != nullptr) return {};
    ChooseCharacterType();
    std::string failure = OpenControllingTerminal();
    if (failure.empty()) failure = OpenWakePipe();
    if (!failure.empty()) return failure;
    InstallSignalRoutes();
    failure = StartCurses();
    if (!failure.empty()) return failure;
    PrepareEmergencyRestore();
    StartScreenDrawing();
    TakeTerminalSize();
    ShowTerminal(false);
    return {};
}

void CloseTerminal() { HideTerminal(); }

TerminalInputForm TerminalInput() {
    TerminalInputForm form;
    form.keys = ReadTerminalKeyStrings();
    form.escapeDelayMs = EscapeDelayFromEnvironment();
    form.utf8 = Terminal.localeUtf8;
    return form;
}

void PresentScreen() {
    if (Terminal.shown) DrawScreen(false);
}

TerminalRead ReadTerminalBytes(uint8_t* buffer, int capacity, int timeoutMs) {
    TerminalRead outcome;
    if (ActOnSignals(outcome)) return outcome;
    // Without a shown terminal only the signals can wake the wait.
    pollfd waits[2] = {{Terminal.shown ? Terminal.descriptor : -1, POLLIN, 0}, {WakeRead, POLLIN, 0}};
    int ready = poll(waits, 2, timeoutMs);
    DrainWakePipe();
    if (ActOnSignals(outcome) || ready <= 0) return outcome;
    if (waits[0].revents & POLLIN) {
        ssize_t count = read(Terminal.descriptor, buffer, static_cast<size_t>(capacity));
        if (count > 0) return TerminalRead{TerminalBytes, static_cast<int>(count), 0};
        if (count == 0 || errno == EIO) outcome.kind = TerminalGone;
        return outcome;  // EINTR, EAGAIN: nothing this time
    }
    if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) outcome.kind = TerminalGone;
    return outcome;
}

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void WriteStandardOutput(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

void WriteStandardError(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

void ExitProcess(int status) {
    std::fflush(nullptr);
    _exit(status);
}
