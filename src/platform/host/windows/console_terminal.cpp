// The terminal seam on the Windows console. The console model is shown in a
// screen buffer of the program's own, made active while it runs, so the
// user's buffer is back as it was afterwards; only the changed cells of
// each row are written (WriteConsoleOutputW), with the code page 437 glyphs
// as Unicode, the cursor hidden. Input comes as records, mapped by
// console_input.cpp; Ctrl-C, Ctrl-Break and closing the window come through
// the control handler, which runs on a thread of its own and wakes the wait.
// Standard output and error go to the console as UTF-16 (so that the
// exports show right) and to pipes and files as the UTF-8 bytes they are.
//
// Cells rather than virtual-terminal sequences: they need no console mode
// that an older console lacks, colours and glyphs go in as they are, and a
// console that draws on a terminal (Wine's) turns only the written span into
// bytes, where sequences come back wrapped in its own cursor hiding and mixed
// with its own redraw (a highlight move measured a half to a quarter of the
// bytes this way).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/host/terminal.h"
#include "platform/host/windows/console_input.h"
#include "platform/host/windows/wide_text.h"
#include "platform/model/break_request.h"
#include "platform/model/console.h"
#include "platform/model/cp437.h"
#include "platform/model/keyboard.h"

namespace {

// The smallest window that shows the screen: row 25 may be cut off, since
// the program leaves it blank but for the pointer mark (as on the POSIX
// host).
constexpr int SmallestColumns = 80;
constexpr int SmallestRows = 24;

// The POSIX signal numbers the run layer adds to 128, so that both hosts
// end alike: a closed window is a lost terminal (SIGHUP, 129), logging off
// and shutting down a request to end (SIGTERM, 143), a closed pipe of an
// export SIGPIPE (141).
constexpr int HangupSignal = 1;
constexpr int TerminateSignal = 15;
constexpr int ClosedPipeSignal = 13;

// The input mode while the program runs: records for keys, the mouse and
// size changes; Ctrl-C as a control event; no quick edit (it would take the
// mouse for selecting), no line editing, no echo.
constexpr DWORD ProgramInputMode =
    ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT;
// With the mouse left to the console: no mouse records, and quick edit as
// the user had it, so the mouse selects text.
constexpr DWORD KeyboardOnlyInputMode = ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT;

constexpr int RecordBatch = 128;

struct ConsoleHost {
    bool open = false;
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE userScreen = INVALID_HANDLE_VALUE;  // the buffer that was active, given back at the end
    HANDLE screen = INVALID_HANDLE_VALUE;      // the program's own
    DWORD userInputMode = 0;
    // What the program's buffer shows, valid while frontKnown.
    CHAR_INFO front[ScreenRows][ScreenColumns] = {};
    bool frontKnown = false;
    bool noticeShown = false;
    COORD cursor = {-1, -1};
    // The window's size in cells, and the buffer's (which may be taller).
    int columns = 0;
    int rows = 0;
    int bufferRows = 0;
    // Inputs made from records but not yet handed out.
    std::deque<TerminalInput> pending;
    bool gone = false;
    bool mouseLeftToConsole = false;
};

ConsoleHost Host;

// Set by the control handler's thread, read by the wait.
HANDLE WakeEvent = nullptr;
std::atomic<bool> WindowClosed{false};
std::atomic<int> EndingSignalNumber{0};
std::atomic<bool> EndsOnClosedPipe{false};

// Runs on a thread of its own. A break only raises the request that the
// console acts on at its next output or key read. Closing the window,
// logging off and shutting down wake the wait, which ends the program; the
// handler then waits, since returning would let Windows end the process
// before the console is given back (it does so anyway once its time is up).
BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            BreakRequested = 1;
            SetEvent(WakeEvent);
            return TRUE;
        case CTRL_CLOSE_EVENT:
            WindowClosed = true;
            SetEvent(WakeEvent);
            Sleep(INFINITE);
            return TRUE;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            EndingSignalNumber = TerminateSignal;
            SetEvent(WakeEvent);
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

void HideCursor(HANDLE screen) {
    CONSOLE_CURSOR_INFO info{1, FALSE};
    SetConsoleCursorInfo(screen, &info);
}

// Takes the window's size; true when it changed. The buffer is made the
// window's size, so that nothing scrolls: a buffer taller than the window
// would take the wheel for scrolling the window over it.
bool TakeConsoleSize() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(Host.screen, &info)) return false;
    int columns = info.srWindow.Right - info.srWindow.Left + 1;
    int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (info.dwSize.X != columns || info.dwSize.Y != rows) {
        SMALL_RECT top{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
        SetConsoleWindowInfo(Host.screen, TRUE, &top);
        if (SetConsoleScreenBufferSize(Host.screen, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}))
            info.dwSize = COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
    }
    Host.bufferRows = info.dwSize.Y;
    if (columns == Host.columns && rows == Host.rows) return false;
    Host.columns = columns;
    Host.rows = rows;
    return true;
}

bool TooSmall() { return Host.columns < SmallestColumns || Host.rows < SmallestRows; }

// Blanks the whole buffer, light grey on black, and forgets what it showed.
void ClearBuffer() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(Host.screen, &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(Host.screen, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(Host.screen, ColourLightGrey, cells, COORD{0, 0}, &done);
    Host.frontKnown = false;
}

void ShowSizeNotice() {
    ClearBuffer();
    char notice[128];
    std::snprintf(notice, sizeof notice, "Please enlarge the terminal to %dx%d (now %dx%d).", SmallestColumns,
                  SmallestRows, Host.columns, Host.rows);
    std::wstring text = WideFromUtf8(notice);
    DWORD length = static_cast<DWORD>(std::min<size_t>(text.size(), static_cast<size_t>(Host.columns)));
    DWORD done = 0;
    WriteConsoleOutputCharacterW(Host.screen, text.c_str(), length, COORD{0, 0}, &done);
    Host.noticeShown = true;
}

CHAR_INFO CellOf(const ScreenCell& cell) {
    CHAR_INFO info;
    info.Char.UnicodeChar = static_cast<wchar_t>(Cp437ToUnicode[cell.ch]);
    // The console's attribute is the PC's: foreground low, background high,
    // bit 3 and 7 intensity (the model keeps blink off).
    info.Attributes = cell.attribute;
    return info;
}

bool SameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
    return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

// Writes the changed part of each row: from its first changed cell to its
// last, one call a row.
void WriteChangedCells() {
    static CHAR_INFO wanted[ScreenRows][ScreenColumns];
    int rows = std::min(ScreenRows, Host.bufferRows);
    for (int row = 0; row < rows; ++row) {
        int first = -1;
        int last = -1;
        for (int column = 0; column < ScreenColumns; ++column) {
            wanted[row][column] = CellOf(Console.cells[row][column]);
            if (Host.frontKnown && SameCell(wanted[row][column], Host.front[row][column])) continue;
            if (first < 0) first = column;
            last = column;
        }
        if (first < 0) continue;
        SMALL_RECT area{static_cast<SHORT>(first), static_cast<SHORT>(row), static_cast<SHORT>(last),
                        static_cast<SHORT>(row)};
        WriteConsoleOutputW(Host.screen, &wanted[0][0], COORD{ScreenColumns, ScreenRows},
                            COORD{static_cast<SHORT>(first), static_cast<SHORT>(row)}, &area);
        std::copy(&wanted[row][first], &wanted[row][last] + 1, &Host.front[row][first]);
    }
    Host.frontKnown = true;
}

// The hidden cursor stands where the model's is, for whatever reads the
// console (a screen reader follows it).
void PlaceCursor() {
    COORD at{static_cast<SHORT>(Console.cursorColumn - 1), static_cast<SHORT>(Console.cursorRow - 1)};
    if (at.X == Host.cursor.X && at.Y == Host.cursor.Y) return;
    if (SetConsoleCursorPosition(Host.screen, at)) Host.cursor = at;
}

void DrawScreen(bool repaintAll) {
    if (repaintAll) Host.frontKnown = false;
    if (TooSmall()) {
        if (!Host.noticeShown || repaintAll) ShowSizeNotice();
        return;
    }
    if (Host.noticeShown || !Host.frontKnown) {
        Host.noticeShown = false;
        ClearBuffer();
    }
    WriteChangedCells();
    PlaceCursor();
}

TerminalInput EndInput(TerminalInputKind kind, int signal) {
    TerminalInput input;
    input.kind = kind;
    input.signal = signal;
    return input;
}

// Takes one input record: keys (as often as their repeat count says, at
// most a keyboard buffer's worth) and mouse changes queue up; a size change
// redraws.
void TakeRecord(const INPUT_RECORD& record) {
    switch (record.EventType) {
        case KEY_EVENT: {
            TerminalInput input;
            if (!ConsoleKeyInput(record.Event.KeyEvent, input)) return;
            int repeats = input.kind == TerminalInputKey
                              ? std::clamp<int>(record.Event.KeyEvent.wRepeatCount, 1, KeyboardBufferSize)
                              : 1;
            for (int i = 0; i < repeats; ++i) Host.pending.push_back(input);
            return;
        }
        case MOUSE_EVENT: {
            TerminalInput input;
            input.kind = TerminalInputMouse;
            input.mouse = ConsoleMouseChange(record.Event.MouseEvent);
            Host.pending.push_back(input);
            return;
        }
        case WINDOW_BUFFER_SIZE_EVENT:
            if (TakeConsoleSize()) DrawScreen(true);
            return;
        default: return;
    }
}

// Reads what records are waiting; false when the console is gone.
bool ReadRecords() {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(Host.input, &waiting)) return false;
    if (waiting == 0) return true;
    INPUT_RECORD records[RecordBatch];
    DWORD got = 0;
    if (!ReadConsoleInputW(Host.input, records, std::min<DWORD>(waiting, RecordBatch), &got)) return false;
    for (DWORD i = 0; i < got; ++i) TakeRecord(records[i]);
    return true;
}

int HandOut(TerminalInput* inputs, int capacity) {
    int count = 0;
    while (count < capacity && !Host.pending.empty()) {
        inputs[count++] = Host.pending.front();
        Host.pending.pop_front();
    }
    return count;
}

// A request to end or a lost console, once one came; handed out on every
// call until the program ends.
bool EndingInput(TerminalInput& input) {
    if (Host.gone || WindowClosed) {
        input = EndInput(TerminalInputGone, HangupSignal);
        return true;
    }
    if (int signal = EndingSignalNumber; signal != 0) {
        input = EndInput(TerminalInputEnd, signal);
        return true;
    }
    return false;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Writes all of `bytes` to the standard handle `which`; 0 or Windows' error.
int WriteStandard(DWORD which, std::string_view bytes) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
    if (bytes.empty()) return 0;
    if (IsConsole(handle)) {
        std::wstring text = WideFromUtf8(bytes);
        size_t done = 0;
        while (done < text.size()) {
            // In pieces the console takes at once, never between the two
            // halves of a surrogate pair.
            size_t piece = std::min<size_t>(text.size() - done, 8192);
            if (done + piece < text.size() && text[done + piece - 1] >= 0xD800 && text[done + piece - 1] < 0xDC00)
                --piece;
            DWORD written = 0;
            if (!WriteConsoleW(handle, text.data() + done, static_cast<DWORD>(piece), &written, nullptr))
                return static_cast<int>(GetLastError());
            done += written;
        }
        return 0;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, piece, &written, nullptr)) {
            DWORD err = GetLastError();
            // Wine gives ERROR_PIPE_NOT_CONNECTED where Windows gives ERROR_NO_DATA.
            bool closedPipe = err == ERROR_NO_DATA || err == ERROR_BROKEN_PIPE || err == ERROR_PIPE_NOT_CONNECTED;
            if (closedPipe && EndsOnClosedPipe) ExitProcess(128 + ClosedPipeSignal);
            return static_cast<int>(err);
        }
        done += written;
    }
    return 0;
}

}  // namespace

void LeaveMouseToTerminal() { Host.mouseLeftToConsole = true; }

std::string OpenTerminal() {
    if (Host.open) return {};
    // The console itself, whatever standard input and output were made.
    Host.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    Host.userScreen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (Host.input == INVALID_HANDLE_VALUE || Host.userScreen == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(Host.input, &Host.userInputMode)) {
        if (Host.input != INVALID_HANDLE_VALUE) CloseHandle(Host.input);
        if (Host.userScreen != INVALID_HANDLE_VALUE) CloseHandle(Host.userScreen);
        Host = ConsoleHost{};
        return "there is no console to show the screen on; start ornivad in a console window (cmd.exe, "
               "PowerShell or Windows Terminal)";
    }
    Host.screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (Host.screen == INVALID_HANDLE_VALUE) {
        std::string reason =
            "cannot make a screen buffer on the console (error " + std::to_string(GetLastError()) + ")";
        CloseHandle(Host.input);
        CloseHandle(Host.userScreen);
        Host = ConsoleHost{};
        return reason;
    }
    if (WakeEvent == nullptr) WakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    DWORD mode = Host.mouseLeftToConsole
                     ? KeyboardOnlyInputMode | (Host.userInputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS))
                     : ProgramInputMode;
    SetConsoleMode(Host.input, mode);
    // Hidden before and after the switch: some consoles show the new
    // buffer's cursor once it is active whatever was set before.
    HideCursor(Host.screen);
    SetConsoleActiveScreenBuffer(Host.screen);
    HideCursor(Host.screen);
    Host.open = true;
    TakeConsoleSize();
    return {};
}

void CloseTerminal() {
    if (!Host.open) return;
    Host.open = false;
    SetConsoleActiveScreenBuffer(Host.userScreen);
    CloseHandle(Host.screen);
    SetConsoleMode(Host.input, Host.userInputMode);
    CloseHandle(Host.userScreen);
    CloseHandle(Host.input);
    // The control handler stays: a Ctrl-C while the program ends must not
    // end it with another status.
}

void PresentScreen() {
    if (!Host.open) return;
    DrawScreen(false);
}

int ReadTerminalInput(TerminalInput* inputs, int capacity, int timeoutMs) {
    if (capacity <= 0) return 0;
    if (TerminalInput ending; EndingInput(ending)) {
        inputs[0] = ending;
        return 1;
    }
    if (int count = HandOut(inputs, capacity); count > 0) return count;
    if (!Host.open) {
        if (timeoutMs > 0) Sleep(static_cast<DWORD>(timeoutMs));
        return 0;
    }
    ULONGLONG deadline = timeoutMs < 0 ? 0 : GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        DWORD wait = INFINITE;
        if (timeoutMs >= 0) {
            ULONGLONG now = GetTickCount64();
            wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        HANDLE handles[2] = {WakeEvent, Host.input};
        DWORD woken = WaitForMultipleObjects(2, handles, FALSE, wait);
        if (woken == WAIT_OBJECT_0) {
            // A break is the model's to act on; a request to end is ours.
            ResetEvent(WakeEvent);
            if (TerminalInput ending; EndingInput(ending)) {
                inputs[0] = ending;
                return 1;
            }
            return 0;
        }
        if (woken == WAIT_TIMEOUT) return 0;
        if (woken != WAIT_OBJECT_0 + 1 || !ReadRecords()) {
            Host.gone = true;
            inputs[0] = EndInput(TerminalInputGone, HangupSignal);
            return 1;
        }
        if (int count = HandOut(inputs, capacity); count > 0) return count;
        // Only key releases, lone shift keys or a resize: wait on.
    }
}

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

int WriteStandardOutput(std::string_view bytes) { return WriteStandard(STD_OUTPUT_HANDLE, bytes); }

int WriteStandardError(std::string_view bytes) { return WriteStandard(STD_ERROR_HANDLE, bytes); }

void EndOnClosedPipe() { EndsOnClosedPipe = true; }

void EndProcess(int status) { ExitProcess(static_cast<UINT>(status)); }
