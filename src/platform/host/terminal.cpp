// The real terminal: the controlling terminal (/dev/tty) taken over with its
// terminfo capabilities and our own modes, the writing of each update, the
// reading of its bytes, decoded by host/byte_input.h, the clock and the
// process exit. terminal_screen.cpp makes the bytes of the model;
// terminal_signals.cpp owns the signals and job control; run/runtime.cpp
// owns the way out.
#include "platform/host/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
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

#include "platform/host/byte_input.h"
#include "platform/host/synchronized_update.h"
#include "platform/host/terminal_caps.h"
#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_modes.h"
#include "platform/host/terminal_screen.h"
#include "platform/host/terminal_signals.h"
#include "platform/host/write_all.h"
#include "platform/model/break_request.h"
#include "platform/model/console.h"
#include "platform/model/name_quoting.h"

namespace {

struct RealTerminal {
    int descriptor = -1;  // /dev/tty, read and written, never blocking
    bool started = false;
    TerminalCaps caps;
    // Ours, as its description allows them; no mouse after --no-mouse.
    TerminalModes modes;
    bool mouseWanted = true;
    int columns = 0;  // the size last taken
    int rows = 0;
    bool shown = false;      // our modes and screen are on the terminal
    bool localeUtf8 = true;  // the locale's charset is UTF-8
    termios shellModes{};    // as found, for every restore
    termios programModes{};  // ours, put back on every resume
    bool syncQueried = false;
    SyncReplyFilter syncReply;  // the answer about synchronised updates; when
                                // supported, updates are wrapped in its marks
};

RealTerminal Terminal;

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
        if (!restoring && SignalWantsAction()) return false;
        int waitMs = restoring ? static_cast<int>(std::max<int64_t>(0, giveUpAt - NowMs())) : -1;
        if (restoring && waitMs == 0) return false;
        pollfd waits[2] = {{Terminal.descriptor, POLLOUT, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
        poll(waits, 2, waitMs);
        DrainSignalWakes();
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

// What gives the terminal back to the shell (terminal_modes.h). An update
// cut off by a terminal that stopped reading leaves the terminal holding its
// screen until the end mark comes: it comes first.
std::string RestoreBytes() {
    std::string bytes = Terminal.syncReply.supported ? std::string(SynchronizedUpdateEnd) : std::string();
    return bytes + TerminalModesOffBytes(Terminal.caps, Terminal.modes, Terminal.rows);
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
            return "cannot read the description of the terminal type " + QuoteName(type, NameQuotes::Always) + ": " +
                   std::strerror(err) + "; raise the limit of open files (ulimit -n)";
        return "does not know the terminal type " + QuoteName(type, NameQuotes::Always) +
               "; set TERM to your terminal's type, e.g. TERM=xterm-256color";
    }
    if (Terminal.caps.cursorAddress.empty()) {
        return "cannot place text on a terminal of type " + QuoteName(type, NameQuotes::Always) +
               "; run it in a terminal with cursor addressing, e.g. TERM=xterm-256color";
    }
    ApplyNoColour(Terminal.caps, std::getenv("NO_COLOR"));
    Terminal.modes = ChooseTerminalModes(Terminal.caps, Terminal.mouseWanted);
    Terminal.programModes = ProgramModes(Terminal.shellModes);
    return {};
}

// Asks once whether the terminal has synchronised updates; the answer comes
// with the input (TakeOutTerminalAnswers), and nothing waits for it. Asked
// only of the xterm family (terminal_modes.h), which answer or ignore the
// request; a console such as Linux's could print part of it. The repaint
// that follows clears whatever a terminal did with it.
void AskForSynchronizedUpdates(std::string& bytes) {
    if (Terminal.syncQueried || !Terminal.modes.askSynchronized) return;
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
    if (reply.answered) {
        UseSynchronizedUpdates(reply.supported);
        PrepareEmergencyRestore(Terminal.descriptor, RestoreBytes(), Terminal.shellModes);
    }
    size_t kept = std::min(keys.size(), static_cast<size_t>(capacity));
    std::memcpy(buffer, keys.data(), kept);
    return static_cast<int>(kept);
}

// How this terminal sends its input, for the byte decoder.
TerminalInputForm InputForm() {
    TerminalInputForm form;
    form.keys = Terminal.caps.keys;
    form.escapeDelayMs = EscapeDelayFromEnvironment();
    form.utf8 = Terminal.localeUtf8;
    return form;
}

enum ByteReadOutcome : uint8_t { ReadNothing, ReadBytes, ReadGone };

// Reads what the terminal has and decodes it. EINTR, EAGAIN: nothing this
// time; end of file or EIO: the terminal hung up.
ByteReadOutcome ReadTerminalBytes() {
    uint8_t buffer[4096];
    ssize_t count = read(Terminal.descriptor, buffer, sizeof buffer - AnswerRoom);
    if (count > 0) {
        int kept = TakeOutTerminalAnswers(buffer, static_cast<int>(count), sizeof buffer);
        DecodeTerminalBytes(buffer, kept, NowMs());
        return ReadBytes;
    }
    if (count == 0 || errno == EIO) return ReadGone;
    return ReadNothing;
}

// What a call that acted on signals hands up: a request to end, or else
// quiet, with anything whose Esc deadline passed meanwhile.
int SignalInputs(TerminalInput* inputs, int capacity) {
    if (int signal = EndingSignal(); signal != 0) {
        inputs[0] = TerminalInput{TerminalInputEnd, 0, {}, signal};
        return 1;
    }
    ExpireTerminalBytes(NowMs());
    return TakeDecodedInputs(inputs, capacity);
}

int GoneInput(TerminalInput* inputs) {
    inputs[0] = TerminalInput{TerminalInputGone, 0, {}, SIGHUP};
    return 1;
}

}  // namespace

// Puts our modes and screen on the terminal and draws the model, all in one
// write. Used at the start and on every resume.
void ShowTerminal(bool repaintAll) {
    tcsetattr(Terminal.descriptor, TCSANOW, &Terminal.programModes);
    std::string bytes = TerminalModesOnBytes(Terminal.caps, Terminal.modes);
    AskForSynchronizedUpdates(bytes);
    Terminal.shown = true;
    NoteTerminalShown(true);
    DrawScreen(repaintAll, bytes);
}

// Gives the terminal back: our modes off, then the shell's terminal modes.
// TCSANOW: waiting for the output to drain could wait for ever.
void HideTerminal() {
    if (!Terminal.shown) return;
    Terminal.shown = false;
    NoteTerminalShown(false);
    WriteTerminal(RestoreBytes(), true);
    tcsetattr(Terminal.descriptor, TCSANOW, &Terminal.shellModes);
}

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

int TerminalDescriptor() { return Terminal.descriptor; }

bool TerminalIsShown() { return Terminal.shown; }

void ForgetTerminalShown() {
    Terminal.shown = false;
    NoteTerminalShown(false);
}

void RepaintTerminal() { DrawScreen(true); }

void LeaveMouseToTerminal() { Terminal.mouseWanted = false; }

std::string OpenTerminal() {
    if (Terminal.started) return {};
    ChooseCharacterType();
    std::string failure = OpenControllingTerminal();
    if (failure.empty()) failure = OpenSignalWakePipe();
    if (failure.empty()) failure = ReadCapabilities();
    if (!failure.empty()) return failure;
    Terminal.started = true;
    UseTerminalInputForm(InputForm());
    InstallSignalRoutes();
    StartScreenDrawing(Terminal.caps);
    TakeTerminalSize();
    PrepareEmergencyRestore(Terminal.descriptor, RestoreBytes(), Terminal.shellModes);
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

void PresentScreen() {
    if (Terminal.shown) DrawScreen(false);
}

int ReadTerminalInput(TerminalInput* inputs, int capacity, int timeoutMs) {
    if (capacity <= 0) return 0;
    if (ActOnSignals()) return SignalInputs(inputs, capacity);
    if (DecodedInputsWaiting()) return TakeDecodedInputs(inputs, capacity);
    if (!Terminal.shown) {
        ClaimTerminalFromBackground(NowMs());  // a job in the background stops here until `fg`
        if (ActOnSignals()) return SignalInputs(inputs, capacity);
    }
    // Without a shown terminal the wait reads nothing: it wakes for a
    // signal, a hangup, or to look for the foreground again.
    int waitMs = WaitWithinByteDeadline(timeoutMs, NowMs());
    if (!Terminal.shown) waitMs = waitMs < 0 ? BackgroundLookMs : std::min(waitMs, BackgroundLookMs);
    short events = Terminal.shown ? POLLIN : 0;
    pollfd waits[2] = {{Terminal.descriptor, events, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
    poll(waits, 2, waitMs);
    DrainSignalWakes();
    if (ActOnSignals()) return SignalInputs(inputs, capacity);
    if (waits[0].revents & POLLIN) {
        if (ReadTerminalBytes() == ReadGone) return GoneInput(inputs);
    } else if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        return GoneInput(inputs);
    }
    ExpireTerminalBytes(NowMs());
    return TakeDecodedInputs(inputs, capacity);
}

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int WriteStandardOutput(std::string_view bytes) { return WriteAllBytes(STDOUT_FILENO, bytes); }

int WriteStandardError(std::string_view bytes) { return WriteAllBytes(STDERR_FILENO, bytes); }

void EndOnClosedPipe() { std::signal(SIGPIPE, SIG_DFL); }

void EndProcess(int status) {
    std::fflush(nullptr);
    _exit(status);
}
