// Runs a child in a pseudo-terminal (forkpty) and feeds everything it writes
// into a libvterm screen, which the tests read back cell by cell. Answers to
// terminal queries come from libvterm itself and go back to the child. The
// Ornivad-specific readings of that screen live in ornivad_screen.cpp.
#include "harness/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/model/utf8.h"

// StartSession prepares the emulator and forks the child; from then on the screen changes only
// when PumpOutput runs. It reads the pty, keeps the raw bytes, feeds the emulator and sends its
// replies back, and the waiting functions call it in a loop. The cell and text readers show the
// state after the latest pump. PtySession owns the child, the master descriptor, the emulator and
// the scratch folder, and its destructor releases them.
extern char** environ;

namespace {

int64_t MonotonicMs() {
    using namespace std::chrono;
    // The steady clock is not moved by changes to the system time, so deadlines built on it hold.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// libvterm reports every mode change here; we keep the ones the tests read.
int NoteTerminalProperty(VTermProp prop, VTermValue* value, void* user) {
    // This is the session address that StartSession registered with the callbacks. The session
    // must therefore stay where it is while the emulator lives; its deleted copy operations help
    // to keep that so.
    auto* session = static_cast<PtySession*>(user);
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE: session->modes.cursorVisible = value->boolean != 0; break;
        case VTERM_PROP_ALTSCREEN: session->modes.altScreen = value->boolean != 0; break;
        case VTERM_PROP_TITLE:
        case VTERM_PROP_ICONNAME: session->modes.titleSet = true; break;
        case VTERM_PROP_MOUSE:
            session->modes.mouse = value->number == VTERM_PROP_MOUSE_MOVE    ? MouseMode::Move
                                   : value->number == VTERM_PROP_MOUSE_DRAG  ? MouseMode::Drag
                                   : value->number == VTERM_PROP_MOUSE_CLICK ? MouseMode::Click
                                                                             : MouseMode::None;
            break;
        default: break;
    }
    return 1;  // let libvterm's state take the change too
}

// libvterm keeps a pointer to this table rather than a copy, so it has to outlive every session's
// emulator. Null entries are events it does not report.
const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = NoteTerminalProperty,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

bool IsOverriddenVariable(const char* entry) {
    // Names ending in "=" match one variable, while "LC_" is a bare prefix that catches every
    // locale category, such as LC_CTYPE. An inherited LINES or COLUMNS could contradict the size
    // of the pty.
    static const char* const kNames[] = {"TERM=", "LANG=", "LC_", "LINES=", "COLUMNS="};
    for (const char* name : kNames) {
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    }
    return false;
}

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The inherited values are dropped before the new ones are appended, because with
        // duplicate entries a lookup commonly finds the first.
        if (!IsOverriddenVariable(*entry)) result.emplace_back(*entry);
    }
    result.emplace_back("TERM=xterm-256color");
    result.emplace_back("LANG=C.UTF-8");
    result.emplace_back("LC_ALL=C.UTF-8");
    return result;
}

// The result points into the strings' own buffers, so `strings` must outlive it and stay
// unchanged. The closing null is the end mark that exec requires.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

std::string MakeScratchFolder() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. On failure the result is an empty string, which the callers test for.
    char pattern[] = "/tmp/ornivad-e2e-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) : std::string();
}

// Sends what libvterm has for the child: answers to queries (device
// attributes, cursor reports) and the keys it encoded.
void SendEmulatorOutput(PtySession& session) {
    char buffer[256];
    size_t count;
    // Replies can be longer than the buffer, so it reads until libvterm has nothing left.
    while ((count = vterm_output_read(session.vterm, buffer, sizeof buffer)) > 0) {
        SendBytes(session, std::string(buffer, count));
    }
}

// The question about synchronised updates answered with "known, reset",
// once, when the session is to have them: libvterm does not answer it.
void AnswerSynchronizedUpdateQuery(PtySession& session) {
    if (!session.synchronizedUpdates || session.synchronizedUpdatesAnswered) return;
    // The search covers all output so far and not just the latest read, so a query split across
    // two reads is still found.
    if (session.rawOutput.find("\x1b[?2026$p") == std::string::npos) return;
    session.synchronizedUpdatesAnswered = true;
    SendBytes(session, "\x1b[?2026;2$y");
}

// The ANSI colour a cell shows: the index libvterm keeps, or for any other
// colour the nearest of the 16 in libvterm's own palette.
int AnsiColourOf(const PtySession& session, VTermColor colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return kDefaultColour;
    }
    // Indexes 16 to 255 of the larger palette fall through to the nearest-colour search, as direct
    // colours do.
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) return colour.indexed.idx;
    // The conversion overwrites its argument, which is why the colour is taken by value.
    vterm_screen_convert_color_to_rgb(session.screen, &colour);
    VTermState* state = vterm_obtain_state(session.vterm);
    int best = 0;
    // -1 means that no entry has been measured yet, so index 0 is accepted whatever its distance.
    long bestDistance = -1;
    for (int index = 0; index < 16; ++index) {
        VTermColor entry;
        vterm_state_get_palette_color(state, index, &entry);
        vterm_state_convert_color_to_rgb(state, &entry);
        const long dr = long(entry.rgb.red) - colour.rgb.red;
        const long dg = long(entry.rgb.green) - colour.rgb.green;
        const long db = long(entry.rgb.blue) - colour.rgb.blue;
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lower index win a tie.
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

VTermScreenCell CellAt(const PtySession& session, int column, int row) {
    VTermScreenCell cell{};
    // The harness counts from 1 and libvterm from 0, so column 1, row 1 becomes {0, 0}; VTermPos
    // takes the row first. The cell starts zeroed, so a position outside the screen has an empty
    // glyph.
    vterm_screen_get_cell(session.screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

// A file that cannot be opened gives an empty string and no error, so a caller cannot tell it from
// an empty file.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void NoteChildEnded(PtySession& session, int waitStatus) {
    session.exit.ended = true;
    session.exit.exited = WIFEXITED(waitStatus);
    // A status exists only after a normal exit. A child killed by SIGKILL is noted as status -1,
    // signal 9.
    session.exit.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    session.exit.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    // The process has been reaped and its number may be reused, so it is forgotten here; the
    // destructor and SendSignal then leave it alone.
    session.child = -1;
}

bool CheckChildEnded(PtySession& session) {
    // A child already reaped counts as ended. Asking waitpid again would fail, since it reports an
    // ended child only once.
    if (session.child < 0) return true;
    int waitStatus = 0;
    // With WNOHANG, waitpid returns 0 at once while the child still runs.
    if (waitpid(session.child, &waitStatus, WNOHANG) == session.child) {
        NoteChildEnded(session, waitStatus);
        return true;
    }
    return false;
}

// Points `fd` at a new file `path`; in the child, so system calls only.
bool RedirectToFile(const std::string& path, int fd) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0) return false;
    // After dup2 the file is open under both numbers; the spare one is closed so the program does
    // not inherit it.
    dup2(file, fd);
    close(file);
    return true;
}

// Runs in the child between fork and exec: only system calls from here on.
[[noreturn]] void BecomeProgram(const SessionOptions& options, const PtySession& session, std::vector<char*>& argv,
                                std::vector<char*>& envp) {
    // This comes before exec, so a relative argv[0] containing a slash is resolved from the
    // working directory. _exit is used throughout because exit would run handlers and flush
    // buffers copied from the parent.
    if (chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    if (!session.stdoutPath.empty() && !RedirectToFile(session.stdoutPath, STDOUT_FILENO)) _exit(126);
    if (!RedirectToFile(session.stderrPath, STDERR_FILENO)) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    // execvpe returns only on failure. StartSession has already returned true by then, so a
    // missing program shows up as exit status 127 in WaitForExit, and a failed setup step as 126.
    _exit(127);
}

}  // namespace

PtySession::~PtySession() {
    if (child > 0) {
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows is not held up by
        // the child's own handlers. The wait also keeps a zombie from staying behind.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (vterm != nullptr) vterm_free(vterm);
    if (!scratchDirectory.empty()) {
        std::error_code ignored;
        // Taking an error_code makes removal failures silent, as a destructor must not throw.
        std::filesystem::remove_all(scratchDirectory, ignored);
    }
}

bool StartSession(PtySession& session, const SessionOptions& options) {
    session.scratchDirectory = MakeScratchFolder();
    // On any failure the session may be partly filled in; its destructor tests each resource
    // before releasing it, so callers need no cleanup.
    if (session.scratchDirectory.empty() || options.argv.empty()) return false;
    if (!options.standardOutputOnTerminal) session.stdoutPath = session.scratchDirectory + "/stdout";
    session.stderrPath = session.scratchDirectory + "/stderr";
    session.columns = options.columns;
    session.rows = options.rows;
    session.synchronizedUpdates = options.synchronizedUpdates;

    session.vterm = vterm_new(options.rows, options.columns);
    vterm_set_utf8(session.vterm, 1);
    session.screen = vterm_obtain_screen(session.vterm);
    // Without this libvterm keeps no separate alternate buffer, and a program's full-screen
    // drawing would land on the normal one.
    vterm_screen_enable_altscreen(session.screen, 1);
    vterm_screen_set_callbacks(session.screen, &kScreenCallbacks, &session);
    vterm_screen_reset(session.screen, 1);

    // Everything that allocates is built before the fork. In the child another thread's lock, such
    // as the allocator's, could stay held for ever. The copies are needed because exec takes
    // non-const pointers.
    std::vector<std::string> argvStrings = options.argv;
    std::vector<std::string> envStrings = ChildEnvironment();
    std::vector<char*> argv = PointersTo(argvStrings);
    std::vector<char*> envp = PointersTo(envStrings);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);

    // The size is set as the pty is created, so the child finds it right on its first query.
    // forkpty also makes the pty the child's controlling terminal and its standard streams, two of
    // which BecomeProgram may redirect.
    const pid_t pid = forkpty(&session.master, nullptr, nullptr, &size);
    if (pid < 0) return false;
    if (pid == 0) BecomeProgram(options, session, argv, envp);
    session.child = pid;
    // Non-blocking mode lets PumpOutput read until nothing is left, and lets SendBytes wait in
    // poll when the pty is full.
    fcntl(session.master, F_SETFL, fcntl(session.master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PumpOutput(PtySession& session, int timeoutMs) {
    if (session.master < 0) return false;
    pollfd fd{session.master, POLLIN, 0};
    // A timeout and a failed or interrupted poll both count as no bytes; callers that need more
    // time call again.
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    bool gotBytes = false;
    char buffer[8192];
    for (;;) {
        const ssize_t count = read(session.master, buffer, sizeof buffer);
        if (count > 0) {
            session.rawOutput.append(buffer, static_cast<size_t>(count));
            vterm_input_write(session.vterm, buffer, static_cast<size_t>(count));
            // Checked after every read, so the answer goes out before the rest of the output is
            // taken in.
            AnswerSynchronizedUpdateQuery(session);
            gotBytes = true;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // EAGAIN: nothing more for now. EIO or 0: the child's side has closed;
        // poll would then report the hang-up at once, so give the caller the
        // time it asked for instead of spinning.
        if (!gotBytes && count <= 0 && errno != EAGAIN) usleep(static_cast<useconds_t>(timeoutMs) * 1000);
        break;
    }
    vterm_screen_flush_damage(session.screen);
    // The emulator may have queued replies while parsing. Without this step a child waiting for a
    // cursor report would get none.
    SendEmulatorOutput(session);
    return gotBytes;
}

bool WaitUntil(PtySession& session, const std::function<bool()>& condition, int timeoutMs) {
    const int64_t deadline = MonotonicMs() + timeoutMs;
    for (;;) {
        // The condition is tested before anything is read, so a screen that already fits succeeds
        // even with a timeout of 0. It can run twice in a pass and should have no side effects.
        if (condition()) {
            // A frame may come in several writes: let the screen come to rest
            // before the caller reads the rest of it.
            while (MonotonicMs() < deadline && PumpOutput(session, 40)) {
            }
            // Output that came while settling may have undone the condition, so it is tested
            // again. If it no longer holds, waiting goes on until the deadline. Settling ends at
            // the first 40 ms without bytes, or at the deadline if output never pauses.
            if (condition()) return true;
        }
        if (MonotonicMs() >= deadline) return false;
        PumpOutput(session, 20);
    }
}

bool WaitForText(PtySession& session, const std::string& text, int timeoutMs) {
    // ScreenText trims each row and ends it with a newline, so text that wraps onto the next row
    // is found only if `text` has the newline too.
    return WaitUntil(
        session, [&] { return ScreenText(session).find(text) != std::string::npos; }, timeoutMs);
}

bool WaitForRowText(PtySession& session, int row, const std::string& text, int timeoutMs) {
    return WaitUntil(
        session, [&] { return RowText(session, row).find(text) != std::string::npos; }, timeoutMs);
}

void SendBytes(PtySession& session, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size() && session.master >= 0) {
        const ssize_t count = write(session.master, bytes.data() + sent, bytes.size() - sent);
        if (count > 0) {
            // write may take only part of the data; the next round goes on from here.
            sent += static_cast<size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            // A full pty is given up to 50 ms to drain before the next try.
            pollfd fd{session.master, POLLOUT, 0};
            poll(&fd, 1, 50);
        } else {
            // Any other failure, such as a child's side that has closed, drops the remaining bytes
            // without telling the caller.
            break;
        }
    }
}

void SendKey(PtySession& session, Key key) {
    static const struct {
        Key key;
        VTermKey code;
    } kKeyCodes[] = {
        {Key::Up, VTERM_KEY_UP},         {Key::Down, VTERM_KEY_DOWN},         {Key::Left, VTERM_KEY_LEFT},
        {Key::Right, VTERM_KEY_RIGHT},   {Key::Home, VTERM_KEY_HOME},         {Key::End, VTERM_KEY_END},
        {Key::PageUp, VTERM_KEY_PAGEUP}, {Key::PageDown, VTERM_KEY_PAGEDOWN}, {Key::Enter, VTERM_KEY_ENTER},
        {Key::Escape, VTERM_KEY_ESCAPE},
    };
    for (const auto& entry : kKeyCodes) {
        if (entry.key == key) vterm_keyboard_key(session.vterm, entry.code, VTERM_MOD_NONE);
    }
    // vterm_keyboard_key only queues the encoded key; this sends it. The encoding follows the
    // modes seen in output already pumped, so a mode the child has just set counts only after a
    // pump.
    SendEmulatorOutput(session);
}

void SendMouseReport(PtySession& session, int buttonCode, int column, int row, bool pressed) {
    // Button 35 at column 10, row 5 is sent as ESC[<35;10;5M. The report goes out whatever mouse
    // mode the program has asked for; tests that care check `modes.mouse`.
    SendBytes(session, "\x1b[<" + std::to_string(buttonCode) + ";" + std::to_string(column) + ";" +
                           std::to_string(row) + (pressed ? "M" : "m"));
}

void SendMouseMove(PtySession& session, int column, int row) {
    SendMouseReport(session, 35, column, row);  // 32 (motion) + 3 (no button)
}

void SendLeftPress(PtySession& session, int column, int row) { SendMouseReport(session, 0, column, row, true); }

void SendLeftRelease(PtySession& session, int column, int row) { SendMouseReport(session, 0, column, row, false); }

void SendLeftClick(PtySession& session, int column, int row) {
    SendLeftPress(session, column, row);
    SendLeftRelease(session, column, row);
}

void SendSignal(PtySession& session, int signal) {
    // The test matters: kill with -1 would signal every process the user may signal.
    if (session.child > 0) kill(session.child, signal);
}

void ResizeTerminal(PtySession& session, int columns, int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The emulator and the session take the new size before the child is told. Output still unread
    // in the pty will be parsed at the new size, so pump first if the old layout matters.
    vterm_set_size(session.vterm, rows, columns);
    session.columns = columns;
    session.rows = rows;
    ioctl(session.master, TIOCSWINSZ, &size);
}

void CloseMaster(PtySession& session) {
    if (session.master >= 0) close(session.master);
    // With -1 here PumpOutput returns false at once and SendBytes sends nothing, so the session
    // stays usable for WaitForExit.
    session.master = -1;
}

ExitResult WaitForExit(PtySession& session, int timeoutMs) {
    const int64_t deadline = MonotonicMs() + timeoutMs;
    // The child is checked before the clock, so one that has already ended is reported even with a
    // timeout of 0.
    while (!CheckChildEnded(session) && MonotonicMs() < deadline) {
        // Keep reading, or a child restoring the terminal could block on a full pty.
        if (session.master >= 0) {
            PumpOutput(session, 20);
        } else {
            // With no pty left to poll, the sleep sets the pace of the loop.
            usleep(20 * 1000);
        }
    }
    // Take in what it wrote last (the terminal restored) before anyone looks.
    while (session.exit.ended && PumpOutput(session, 30)) {
    }
    // On a timeout `ended` is false and the child runs on, so the caller may wait again or leave
    // it to the destructor.
    return session.exit;
}

std::string Utf8(uint32_t c) {
    std::string out;
    AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

uint32_t CellGlyph(const PtySession& session, int column, int row) {
    const VTermScreenCell cell = CellAt(session, column, row);
    // This gives only the base character; RowText adds the combining marks.
    return cell.chars[0] == 0 ? 0x20 : cell.chars[0];
}

std::string RowText(const PtySession& session, int row) {
    std::string text;
    for (int column = 1; column <= session.columns; ++column) {
        const VTermScreenCell cell = CellAt(session, column, row);
        if (cell.chars[0] == 0) {
            // Empty cells become spaces so that later text keeps its distance from the left edge.
            text += ' ';
            continue;
        }
        // A cell holds a base character and its combining marks, ended by a 0 unless the array is
        // full.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
            text += Utf8(cell.chars[i]);
        }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string ScreenText(const PtySession& session) {
    std::string text;
    for (int row = 1; row <= session.rows; ++row) text += RowText(session, row) + "\n";
    return text;
}

int CellForeground(const PtySession& session, int column, int row) {
    return AnsiColourOf(session, CellAt(session, column, row).fg, true);
}

int CellBackground(const PtySession& session, int column, int row) {
    return AnsiColourOf(session, CellAt(session, column, row).bg, false);
}

bool CellBold(const PtySession& session, int column, int row) { return CellAt(session, column, row).attrs.bold != 0; }

int CursorColumn(const PtySession& session) {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(session.vterm), &pos);
    // libvterm counts from 0, the harness from 1.
    return pos.col + 1;
}

int CursorRow(const PtySession& session) {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(session.vterm), &pos);
    return pos.row + 1;
}

std::string ReadStandardOutput(const PtySession& session) { return ReadWholeFile(session.stdoutPath); }

std::string ReadStandardError(const PtySession& session) { return ReadWholeFile(session.stderrPath); }

int LastPrivateModeSetting(const std::string& raw, int mode) {
    // Later settings overwrite earlier ones. For mode 25, ESC[?1049;25h sets this to 1 and a
    // following ESC[?25l to 0, so the result is 0.
    int last = -1;
    size_t at = 0;
    while ((at = raw.find("\x1b[?", at)) != std::string::npos) {
        size_t end = at + 3;
        while (end < raw.size() && (std::isdigit(static_cast<unsigned char>(raw[end])) || raw[end] == ';')) {
            ++end;
        }
        // Other sequences with the same start are passed over, such as the query ESC[?2026$p,
        // whose digits end at "$". One cut off at the end of the output is passed over too.
        if (end < raw.size() && (raw[end] == 'h' || raw[end] == 'l')) {
            std::stringstream params(raw.substr(at + 3, end - at - 3));
            std::string param;
            while (std::getline(params, param, ';')) {
                // An empty parameter, as in ESC[?;25h, is skipped because stoi throws on it.
                if (!param.empty() && std::stoi(param) == mode) last = raw[end] == 'h' ? 1 : 0;
            }
        }
        // `end` is at least three past `at`, so the search always moves forward.
        at = end;
    }
    return last;
}

// `path` is empty when the folder could not be made, so users should test it first.
TempFolder::TempFolder() : path(MakeScratchFolder()) {}

TempFolder::~TempFolder() {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
