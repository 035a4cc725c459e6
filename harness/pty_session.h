// A program run in a real pseudo-terminal whose output is read back through a
// real terminal emulator (libvterm), so end-to-end tests can check what a
// user sees: glyphs, colours, cursor, alternate screen and mouse mode.
// The tests' knowledge of Ornivad's own screens lives in ornivad_screen.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

// Colours as the terminal shows them: the 16 ANSI colours (0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 light grey, 8-15 the
// bright ones), or kDefaultColour when the program left the terminal's own.
constexpr int kAnsiBlack = 0;
constexpr int kAnsiRed = 1;
constexpr int kAnsiLightGrey = 7;
constexpr int kDefaultColour = -1;

// Which mouse reports the program asked the terminal for.
enum class MouseMode { None, Click, Drag, Move };

// What the terminal modes look like, as libvterm tracks them.
struct TerminalModes {
    bool cursorVisible = true;
    bool altScreen = false;
    MouseMode mouse = MouseMode::None;
    bool titleSet = false;  // the program (or data it wrote) set the window title
};

// How a child ended.
struct ExitResult {
    bool ended = false;   // false: still running when the time ran out
    bool exited = false;  // true: exit status valid; false: killed by `signal`
    int status = -1;
    int signal = 0;
};

// What to start and where.
struct SessionOptions {
    std::vector<std::string> argv;
    std::string workingDirectory = ".";
    int columns = 80;
    int rows = 25;
    // Leaves the child's standard output on the pty, for programs that draw
    // there rather than on /dev/tty; ReadStandardOutput then reads nothing.
    bool standardOutputOnTerminal = false;
    // Answers the question about synchronised updates (mode 2026) with yes,
    // as terminals that have them do; libvterm itself does not answer it.
    bool synchronizedUpdates = false;
};

// One running child in a pty and the emulator that reads its output.
struct PtySession {
    pid_t child = -1;
    int master = -1;
    VTerm* vterm = nullptr;
    VTermScreen* screen = nullptr;
    TerminalModes modes;
    std::string rawOutput;   // every byte the child wrote to the terminal
    std::string stdoutPath;  // empty when standard output is the pty
    std::string stderrPath;
    std::string scratchDirectory;  // holds the stdout and stderr files
    ExitResult exit;
    int columns = 80;
    int rows = 25;
    bool synchronizedUpdates = false;
    bool synchronizedUpdatesAnswered = false;

    PtySession() = default;
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;
    // Kills a child that is still running, so a failed test leaves nothing.
    ~PtySession();
};

// Generous, for a loaded 2-core machine. Conditions are polled until then.
constexpr int kWaitMs = 5000;

// Starts the program in a pty of the given size with TERM=xterm-256color and
// a UTF-8 locale; argv[0] without a slash is looked up on PATH. Its standard
// output (unless `standardOutputOnTerminal`) and standard error go to files
// (the pty stays its controlling terminal and standard input). False on
// failure.
bool StartSession(PtySession& session, const SessionOptions& options);

// Reads whatever the child has written within `timeoutMs` into the emulator.
// Returns true when any bytes came.
bool PumpOutput(PtySession& session, int timeoutMs);

// Polls the child's output until `condition` holds on a screen that has come
// to rest, or `timeoutMs` has passed. Returns whether it holds.
bool WaitUntil(PtySession& session, const std::function<bool()>& condition, int timeoutMs = kWaitMs);

// Waits until `text` (UTF-8) stands anywhere on the screen / on `row`.
bool WaitForText(PtySession& session, const std::string& text, int timeoutMs = kWaitMs);
bool WaitForRowText(PtySession& session, int row, const std::string& text, int timeoutMs = kWaitMs);

// Input to the child, through the pty as a user's terminal would send it.
void SendBytes(PtySession& session, const std::string& bytes);
// A special key, encoded by the emulator as this terminal would send it in
// the modes the program has set (cursor keys in normal or application form).
enum class Key { Up, Down, Left, Right, Home, End, PageUp, PageDown, Enter, Escape };
void SendKey(PtySession& session, Key key);
// An SGR mouse report: `buttonCode` as in ESC[<b;x;yM, column and row 1-based;
// `pressed` false sends the release form (final 'm').
void SendMouseReport(PtySession& session, int buttonCode, int column, int row, bool pressed = true);
void SendMouseMove(PtySession& session, int column, int row);
void SendLeftPress(PtySession& session, int column, int row);
void SendLeftRelease(PtySession& session, int column, int row);
// A left click: a press and a release on the same cell.
void SendLeftClick(PtySession& session, int column, int row);
void SendSignal(PtySession& session, int signal);

// Changes the pty's size (the kernel sends the child SIGWINCH) and the
// emulator's.
void ResizeTerminal(PtySession& session, int columns, int rows);

// Closes our end of the pty, as a terminal window that goes away.
void CloseMaster(PtySession& session);

// Waits for the child to end, reading its output meanwhile.
ExitResult WaitForExit(PtySession& session, int timeoutMs = kWaitMs);

// The screen as shown. Rows and columns are 1-based, as on the program's
// screen. Row text is UTF-8 with trailing blanks removed.
std::string RowText(const PtySession& session, int row);
std::string ScreenText(const PtySession& session);                   // all rows, '\n' after each
uint32_t CellGlyph(const PtySession& session, int column, int row);  // 0x20 for empty
int CellForeground(const PtySession& session, int column, int row);
int CellBackground(const PtySession& session, int column, int row);
bool CellBold(const PtySession& session, int column, int row);
// The cursor's position, 1-based.
int CursorColumn(const PtySession& session);
int CursorRow(const PtySession& session);

// What the child wrote to its standard output and standard error.
std::string ReadStandardOutput(const PtySession& session);
std::string ReadStandardError(const PtySession& session);

// The last setting (true set, false reset) of DEC private mode `mode` in the
// raw output, or -1 when it was never touched.
int LastPrivateModeSetting(const std::string& raw, int mode);

// A glyph as UTF-8.
std::string Utf8(uint32_t codePoint);

// A folder under the system's temporary folder, removed with everything in
// it when the value goes.
struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};
