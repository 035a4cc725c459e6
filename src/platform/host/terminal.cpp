// The real terminal: the controlling terminal (/dev/tty) taken over with its
// terminfo capabilities and our own modes, the writing of each update, the
// signals that touch the terminal, raw input bytes for the input decoder,
// the clock and the process exit. terminal_screen.cpp makes the bytes of the
// model; run/runtime.cpp owns the way out.
//
// Signal handlers only set flags and wake the wait through a pipe, so no
// signal is lost between looking at the flags and sleeping; ReadTerminalBytes
// looks at them. A signal whose default is to end the process is reported to
// the caller, which ends the program; so is a terminal that has gone away.
//
// The terminal is ours only while our screen is shown and we are in the
// terminal's foreground process group. While it is not (suspended, or
// continued in the background), nothing is drawn, and the signals that end
// the process take their default action at once: there is nothing of the
// terminal to give back, and a stopped job must not wait for `fg` to die.
#include "platform/host/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

#include "platform/host/synchronized_update.h"
#include "platform/host/terminal_caps.h"
#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_screen.h"
#include "platform/model/break_request.h"
#include "platform/model/console.h"

namespace {

// xterm mouse reporting: buttons, motion with a button held, any motion, in
// the SGR form. terminfo has no names for them, so the program sets the
// modes itself and must switch them off again on every way out.
constexpr char MouseReportingOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr char MouseReportingOff[] = "\033[?1003l\033[?1006l\033[?1002l\033[?1000l";

struct RealTerminal {
    int descriptor = -1;  // /dev/tty, read and written, never blocking
    bool started = false;
    TerminalCaps caps;
    int columns = 0;  // the size last taken
    int rows = 0;
    bool shown = false;      // our modes and screen are on the terminal
    bool localeUtf8 = true;  // the locale's charset is UTF-8
    termios shellModes{};    // as found, for every restore
    termios programModes{};  // ours, put back on every resume
    bool syncQueried = false;
    SyncReplyFilter syncReply;  // the answer about synchronised updates
    // Bytes that put the terminal back, from a crash handler.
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
        default: TerminatePending = signal; break;  // every signal that would end the process
    }
    WakeTheWait();
}

// A crash: put the terminal back with async-signal-safe calls only, then die
// of the same signal (the handler was reset on entry).
void OnFatalSignal(int signal) {
    if (TerminalShown) {
        WriteAll(Terminal.descriptor, Terminal.emergencyRestore, Terminal.emergencyLength);
        tcsetattr(Terminal.descriptor, TCSANOW, &Terminal.shellModes);
    }
    raise(signal);
}

enum SignalHandling : uint8_t {
    SignalCaught,   // OnSignal notes it for ReadTerminalBytes
    SignalEnding,   // caught while the terminal is ours: the program ends, status 128 + n
    SignalIgnored,  // SIGPIPE: a closed standard output gives EPIPE, not death
    SignalFatal,    // OnFatalSignal restores the terminal, then the signal kills
};

struct SignalRoute {
    int signal;
    SignalHandling handling;
};

// Installed before the terminal is taken over. Every signal whose default
// is to end the process is here, so that none leaves the terminal in our
// modes: the ending ones end the program through its one way out.
// clang-format off
const SignalRoute SignalRoutes[] = {
    {SIGINT,    SignalCaught},
    {SIGWINCH,  SignalCaught},
    {SIGTSTP,   SignalCaught},
    {SIGCONT,   SignalCaught},
    {SIGTERM,   SignalEnding},
    {SIGHUP,    SignalEnding},
    {SIGQUIT,   SignalEnding},
    {SIGUSR1,   SignalEnding},
    {SIGUSR2,   SignalEnding},
    {SIGALRM,   SignalEnding},
    {SIGVTALRM, SignalEnding},
    {SIGPROF,   SignalEnding},
    {SIGXCPU,   SignalEnding},
    {SIGXFSZ,   SignalEnding},
    {SIGPWR,    SignalEnding},
    {SIGIO,     SignalEnding},
    {SIGSYS,    SignalEnding},
    {SIGTRAP,   SignalEnding},
    {SIGSTKFLT, SignalEnding},
    {SIGPIPE,   SignalIgnored},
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

// A CPU time limit with equal soft and hard values (as `ulimit -t N` sets
// it) ends the process at the limit by SIGKILL, which nothing can catch,
// and the terminal would stay in our modes. A soft limit a second lower
// brings SIGXCPU first, and with it the one way out. A hard limit of one
// second leaves no room for that.
void MakeRoomBeforeTheCpuLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_CPU, &limit) != 0) return;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_cur != limit.rlim_max || limit.rlim_max < 2) return;
    limit.rlim_cur = limit.rlim_max - 1;
    setrlimit(RLIMIT_CPU, &limit);
}

void InstallSignalRoutes() {
    for (const SignalRoute& route : SignalRoutes) Route(route.signal, route.handling);
    MakeRoomBeforeTheCpuLimit();
}

// While the terminal is not ours, the ending signals take their default
// action; once it is ours again, they are caught. A signal that came while
// they were caught but before the terminal was given away is still noted.
void RouteEndingSignals(bool caught) {
    for (const SignalRoute& route : SignalRoutes) {
        if (route.handling != SignalEnding) continue;
        if (caught) {
            Route(route.signal, SignalCaught);
        } else {
            std::signal(route.signal, SIG_DFL);
        }
    }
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

// --- Writing the terminal ---------------------------------------------------

// How long giving the terminal back waits for a terminal that takes nothing.
constexpr int RestoreWaitMs = 500;

// Writes to the non-blocking terminal. While it takes no more, waits for it
// or for a signal: a signal that ends the program, asks for a break or
// suspends it gives up (the caller acts on it next). Giving the terminal
// back (`restoring`) waits at most RestoreWaitMs, whatever came. So a
// terminal that stopped reading never keeps the program from ending. True
// when everything was written.
bool WriteTerminal(std::string_view bytes, bool restoring) {
    int64_t giveUpAt = NowMs() + RestoreWaitMs;
    while (!bytes.empty()) {
        ssize_t written = write(Terminal.descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (!restoring && (TerminatePending || BreakRequested || SuspendPending)) return false;
        int waitMs = restoring ? static_cast<int>(std::max<int64_t>(0, giveUpAt - NowMs())) : -1;
        if (restoring && waitMs == 0) return false;
        pollfd waits[2] = {{Terminal.descriptor, POLLOUT, 0}, {WakeRead, POLLIN, 0}};
        poll(waits, 2, waitMs);
        DrainWakePipe();  // the flags stay set for ReadTerminalBytes
    }
    return true;
}

// Sends `bytes` and then what changed on the screen, in one write.
void DrawScreen(bool repaintAll, std::string bytes = {}) {
    AppendScreenBytes(repaintAll, bytes);
    if (!WriteTerminal(bytes, false)) ForgetShownScreen();
}

// --- Taking over and giving back ------------------------------------------

// The locale's charset decides how glyphs are sent (UTF-8 or its own 8-bit
// set), so the user's LC_CTYPE is taken as it is. A locale that is named but
// not installed still says by its name whether the terminal speaks UTF-8.
void ChooseCharacterType() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* name = std::getenv(variable);
            if (name == nullptr || *name == '\0') continue;
            if (strcasestr(name, "UTF-8") != nullptr || strcasestr(name, "UTF8") != nullptr)
                std::setlocale(LC_CTYPE, "C.UTF-8");
            break;
        }
    }
    Terminal.localeUtf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Non-blocking, so that a terminal that stops reading never holds the
// program (see WriteTerminal).
std::string OpenControllingTerminal() {
    Terminal.descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (Terminal.descriptor < 0) {
        if (errno == EMFILE || errno == ENFILE)
            return std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno) +
                   "; raise the limit of open files (ulimit -n)";
        return std::string("needs a terminal to draw on, but /dev/tty cannot be opened (") + std::strerror(errno) +
               "); run it in a terminal window";
    }
    tcgetattr(Terminal.descriptor, &Terminal.shellModes);
    return {};
}

// What gives the terminal back to the shell: mouse reporting off, plain
// colours, the cursor shown, the shell's screen back (or, without an
// alternate screen, the cursor on the last row, below what was drawn).
std::string RestoreBytes() {
    const TerminalCaps& caps = Terminal.caps;
    std::string bytes = MouseReportingOff;
    bytes += FormatCap(caps.keypadOff);
    bytes += FormatCap(caps.resetPen);
    bytes += FormatCap(caps.showCursor);
    if (!caps.exitAltScreen.empty())
        bytes += FormatCap(caps.exitAltScreen);
    else if (Terminal.rows > 0)
        bytes += FormatCap(caps.cursorAddress, Terminal.rows - 1, 0);
    return bytes;
}

// Prepared now for a crash handler that cannot build it.
void PrepareEmergencyRestore() {
    std::string bytes = RestoreBytes();
    Terminal.emergencyLength = std::min(bytes.size(), sizeof Terminal.emergencyRestore);
    std::memcpy(Terminal.emergencyRestore, bytes.data(), Terminal.emergencyLength);
}

// Keys one at a time without echo; ISIG stays on, so Ctrl-C and Ctrl-Z are
// signals. CR stays CR (the decoder maps CR and LF to Enter). Ctrl-S would
// otherwise freeze the screen until Ctrl-Q, which nothing on the screen
// explains, and Ctrl-\ would end the program as SIGQUIT: on the console both
// are keys (19 and 28). A LF sent moves down only, as the screen update
// expects.
termios ProgramModes(const termios& shell) {
    termios modes = shell;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    modes.c_lflag |= ISIG;
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    return modes;
}

// EMFILE or ENFILE when no file can be opened now (the process or the
// system is out of descriptors), else 0.
int ErrorOfOpeningAFile() {
    int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    return errno == EMFILE || errno == ENFILE ? errno : 0;
}

std::string ReadCapabilities() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0')
        return "TERM is not set; set it to your terminal's type, e.g. TERM=xterm-256color";
    if (!ReadTerminalCaps(type, Terminal.descriptor, Terminal.caps)) {
        // The description may exist but be out of reach: say why, not that
        // the type is unknown.
        if (int err = ErrorOfOpeningAFile(); err != 0)
            return std::string("cannot read the description of the terminal type \"") + type +
                   "\": " + std::strerror(err) + "; raise the limit of open files (ulimit -n)";
        return std::string("does not know the terminal type \"") + type +
               "\"; set TERM to your terminal's type, e.g. TERM=xterm-256color";
    }
    if (Terminal.caps.cursorAddress.empty()) {
        return std::string("cannot place text on a terminal of type \"") + type +
               "\"; run it in a terminal with cursor addressing, e.g. TERM=xterm-256color";
    }
    Terminal.programModes = ProgramModes(Terminal.shellModes);
    return {};
}

// Asks once whether the terminal has synchronised updates; the answer comes
// with the input (TakeOutTerminalAnswers), and nothing waits for it. Asked
// only of terminals with an alternate screen, the xterm family, which answer
// or ignore the request; a console such as Linux's could print part of it.
// The repaint that follows clears whatever a terminal did with it.
void AskForSynchronizedUpdates(std::string& bytes) {
    if (Terminal.syncQueried || Terminal.caps.enterAltScreen.empty()) return;
    Terminal.syncQueried = true;
    bytes += SynchronizedUpdateQuery;
}

// The bytes read, less the terminal's answer about synchronised updates.
// Reads leave room for the start of an answer held from the read before.
constexpr int AnswerRoom = 16;

int TakeOutTerminalAnswers(uint8_t* buffer, int count, int capacity) {
    SyncReplyFilter& reply = Terminal.syncReply;
    if (reply.answered || !Terminal.syncQueried) return count;
    std::string keys = FilterSyncReply(reply, std::string_view(reinterpret_cast<const char*>(buffer), count));
    if (reply.answered) UseSynchronizedUpdates(reply.supported);
    size_t kept = std::min(keys.size(), static_cast<size_t>(capacity));
    std::memcpy(buffer, keys.data(), kept);
    return static_cast<int>(kept);
}

// Puts our modes and screen on the terminal and draws the model, all in one
// write. Used at the start and on every resume.
void ShowTerminal(bool repaintAll) {
    tcsetattr(Terminal.descriptor, TCSANOW, &Terminal.programModes);
    std::string bytes = FormatCap(Terminal.caps.enterAltScreen);
    bytes += FormatCap(Terminal.caps.hideCursor);
    bytes += MouseReportingOn;
    bytes += FormatCap(Terminal.caps.keypadOn);
    AskForSynchronizedUpdates(bytes);
    Terminal.shown = true;
    TerminalShown = 1;
    DrawScreen(repaintAll, bytes);
}

// Gives the terminal back: our modes off, then the shell's terminal modes.
// TCSANOW: waiting for the output to drain could wait for ever.
void HideTerminal() {
    if (!Terminal.shown) return;
    Terminal.shown = false;
    TerminalShown = 0;
    WriteTerminal(RestoreBytes(), true);
    tcsetattr(Terminal.descriptor, TCSANOW, &Terminal.shellModes);
}

// --- Acting on signals ----------------------------------------------------

// Takes the terminal's current size for the drawing; true when it changed.
// A terminal that cannot tell is taken as 80x25.
bool TakeTerminalSize() {
    winsize size{};
    if (ioctl(Terminal.descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        if (Terminal.rows > 0) return false;
        size.ws_col = ScreenColumns;
        size.ws_row = ScreenRows;
    }
    if (size.ws_row == Terminal.rows && size.ws_col == Terminal.columns) return false;
    Terminal.columns = size.ws_col;
    Terminal.rows = size.ws_row;
    SetScreenSize(Terminal.columns, Terminal.rows);
    return true;
}

// Whether our process group is the terminal's foreground: only then may we
// draw on it or change its modes.
bool InForeground() { return tcgetpgrp(Terminal.descriptor) == getpgrp(); }

// Our screen is no longer on the terminal. Restored only while the terminal
// is still ours: in the background even changing its modes would stop us
// (SIGTTOU), and what it shows belongs to its new owner.
void ForgetOrHideTerminal() {
    if (InForeground()) {
        HideTerminal();
        return;
    }
    Terminal.shown = false;
    TerminalShown = 0;
}

// Gives the terminal away: our screen and modes off, and from now on the
// ending signals end the process at once.
void GiveTerminalAway() {
    ForgetOrHideTerminal();
    RouteEndingSignals(false);
}

// Takes the terminal again when it is ours to take: we are in its
// foreground, and no signal that ends the program came meanwhile.
void TakeTerminalBack() {
    if (Terminal.shown || !InForeground()) return;
    RouteEndingSignals(true);
    if (TerminatePending) return;
    TakeTerminalSize();
    ShowTerminal(true);
}

// Ctrl-Z: the terminal goes back to the shell, the process stops as a job
// does (SIGTSTP's default action, so the shell reports a stopped job; an
// orphaned process is not stopped), and on resume our screen comes back,
// unless we were continued in the background.
void StopAsAJob() {
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    Route(SIGTSTP, SignalCaught);
}

void Suspend() {
    GiveTerminalAway();
    StopAsAJob();
    ContinuePending = 0;
    TakeTerminalBack();
}

// Acts on what the handlers noted and says whether the caller should come
// back at once: a request to end for the caller to act on, or quiet after a
// suspend, a resume, a resize or a break request.
bool ActOnSignals(TerminalRead& read) {
    if (TerminatePending) {
        read = TerminalRead{TerminalSignal, 0, TerminatePending};
        return true;
    }
    bool acted = false;
    if (SuspendPending) {
        SuspendPending = 0;
        if (Terminal.shown)
            Suspend();
        else
            StopAsAJob();
        acted = true;
    }
    if (ResizePending || ContinuePending) {
        // After a stop from outside (SIGSTOP) the screen may have been drawn
        // over; after a continue in the background it is not ours to draw.
        ResizePending = 0;
        ContinuePending = 0;
        if (Terminal.shown && !InForeground()) {
            GiveTerminalAway();
        } else if (Terminal.shown) {
            TakeTerminalSize();
            DrawScreen(true);
        } else {
            TakeTerminalBack();
        }
        acted = true;
    }
    if (TerminatePending) read = TerminalRead{TerminalSignal, 0, TerminatePending};
    return acted || BreakRequested || TerminatePending;
}

}  // namespace

std::string OpenTerminal() {
    if (Terminal.started) return {};
    ChooseCharacterType();
    std::string failure = OpenControllingTerminal();
    if (failure.empty()) failure = OpenWakePipe();
    if (failure.empty()) failure = ReadCapabilities();
    if (!failure.empty()) return failure;
    Terminal.started = true;
    InstallSignalRoutes();
    StartScreenDrawing(Terminal.caps);
    TakeTerminalSize();
    PrepareEmergencyRestore();
    // Started in the background (`ornivad &`): the screen comes at `fg`.
    if (InForeground())
        ShowTerminal(false);
    else
        RouteEndingSignals(false);
    return {};
}

void CloseTerminal() {
    if (Terminal.shown) ForgetOrHideTerminal();
}

TerminalInputForm TerminalInput() {
    TerminalInputForm form;
    form.keys = Terminal.caps.keys;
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
        int room = capacity > AnswerRoom ? capacity - AnswerRoom : capacity;
        ssize_t count = read(Terminal.descriptor, buffer, static_cast<size_t>(room));
        if (count > 0) {
            int kept = TakeOutTerminalAnswers(buffer, static_cast<int>(count), capacity);
            return TerminalRead{TerminalBytes, kept, 0};
        }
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
