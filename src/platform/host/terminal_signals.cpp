// Signals and job control for the real terminal. Signal handlers only set
// flags and wake the wait through a pipe, so no signal is lost between
// looking at the flags and sleeping; ActOnSignals, called from the terminal's
// read (terminal.cpp), looks at them. A signal whose default is to end the
// process is reported to the caller, which ends the program.
//
// The terminal is ours only while our screen is shown and we are in the
// terminal's foreground process group. While it is not (suspended, or
// continued in the background), nothing is drawn, and the signals that end
// the process take their default action at once: there is nothing of the
// terminal to give back, and a stopped job must not wait for `fg` to die.
#include "platform/host/terminal_signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "platform/host/byte_input.h"
#include "platform/host/write_all.h"
#include "platform/model/break_request.h"

namespace {

// Set by the handlers, acted on by ActOnSignals.
volatile std::sig_atomic_t ResizePending = 0;
volatile std::sig_atomic_t SuspendPending = 0;
volatile std::sig_atomic_t ContinuePending = 0;
volatile std::sig_atomic_t TerminatePending = 0;  // the signal's number
volatile std::sig_atomic_t TerminalShown = 0;     // for the crash handler
int WakeRead = -1;
int WakeWrite = -1;

// Bytes and modes that put the terminal back, for the crash handler.
struct EmergencyRestore {
    int descriptor = -1;
    char bytes[160] = {};
    size_t length = 0;
    termios shellModes{};
};

EmergencyRestore Emergency;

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
        WriteAllBytes(Emergency.descriptor, Emergency.bytes, Emergency.length);
        tcsetattr(Emergency.descriptor, TCSANOW, &Emergency.shellModes);
    }
    raise(signal);
}

enum SignalHandling : uint8_t {
    SignalCaught,  // OnSignal notes it for ActOnSignals
    SignalEnding,  // caught while the terminal is ours: the program ends, status 128 + n
    SignalFatal,   // OnFatalSignal restores the terminal, then the signal kills
};

struct SignalRoute {
    int signal;
    SignalHandling handling;
};

// Installed before the terminal is taken over. Every signal whose default
// is to end the process is here, so that none leaves the terminal in our
// modes: the ending ones end the program through its one way out. SIGPIPE
// among them: from outside it ends the program as the others do. Our own
// writes never raise it while the program runs: the terminal is no pipe
// (a terminal that went away fails with EIO), and standard output and error
// are written only at the end, when the status is already fixed, so a
// reader that went away only makes that write fail.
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
    {SIGPIPE,   SignalEnding},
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
    action.sa_handler = handling == SignalFatal ? OnFatalSignal : OnSignal;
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

// --- Job control -------------------------------------------------------------

// Gives the terminal away: our screen and modes off, and from now on the
// ending signals end the process at once.
void GiveTerminalAway() {
    ForgetOrHideTerminal();
    RouteEndingSignals(false);
}

// Takes the terminal again when it is ours to take: we are in its
// foreground, and no signal that ends the program came meanwhile.
void TakeTerminalBack() {
    if (TerminalIsShown() || !InForeground()) return;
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

}  // namespace

void ClaimTerminalFromBackground(int64_t nowMs) {
    if (TerminalIsShown()) return;
    if (InForeground()) {
        TakeTerminalBack();  // `fg` of a job that was running: no SIGCONT came
        return;
    }
    uint8_t byte = 0;
    if (read(TerminalDescriptor(), &byte, 1) == 1) DecodeTerminalBytes(&byte, 1, nowMs);
}

std::string OpenSignalWakePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::string("cannot set up signal handling: ") + std::strerror(errno);
    WakeRead = ends[0];
    WakeWrite = ends[1];
    return {};
}

int SignalWakeDescriptor() { return WakeRead; }

void DrainSignalWakes() {
    char bytes[64];
    while (read(WakeRead, bytes, sizeof bytes) > 0) {
    }
}

void InstallSignalRoutes() {
    for (const SignalRoute& route : SignalRoutes) Route(route.signal, route.handling);
    MakeRoomBeforeTheCpuLimit();
}

// A signal that came while they were caught but before the terminal was
// given away is still noted.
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

void PrepareEmergencyRestore(int descriptor, std::string_view bytes, const termios& shellModes) {
    Emergency.descriptor = descriptor;
    Emergency.length = std::min(bytes.size(), sizeof Emergency.bytes);
    std::memcpy(Emergency.bytes, bytes.data(), Emergency.length);
    Emergency.shellModes = shellModes;
}

void ForgetOrHideTerminal() {
    if (InForeground()) {
        HideTerminal();
        return;
    }
    ForgetTerminalShown();
}

void NoteTerminalShown(bool shown) { TerminalShown = shown ? 1 : 0; }

bool SignalWantsAction() { return TerminatePending || BreakRequested || SuspendPending; }

int EndingSignal() { return TerminatePending; }

bool InForeground() { return tcgetpgrp(TerminalDescriptor()) == getpgrp(); }

bool ActOnSignals() {
    if (TerminatePending) return true;
    bool acted = false;
    if (SuspendPending) {
        SuspendPending = 0;
        if (TerminalIsShown())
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
        if (TerminalIsShown() && !InForeground()) {
            GiveTerminalAway();
        } else if (TerminalIsShown()) {
            TakeTerminalSize();
            RepaintTerminal();
        } else {
            TakeTerminalBack();
        }
        acted = true;
    }
    return acted || BreakRequested || TerminatePending;
}
