// The program under a real job-control shell in a pseudo-terminal: a signal
// that ends the process ends it in every job state (foreground, stopped by
// Ctrl-Z, continued in the background), the program draws only while the
// terminal is its own, every sequence of Ctrl-Z, bg and fg gives it back its
// screen, and a job whose terminal goes away ends with 129. Also start-up failures that must name their real
// cause, and windows no terminal library of old could size.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"
#include "record_makers.h"

namespace {

// The parent's pid and the command name of process `pid`.
struct ProcessInfo {
    pid_t parent = -1;
    std::string name;
};

ProcessInfo InfoOf(pid_t pid) {
    ProcessInfo info;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    size_t open = fields.find('(');
    size_t close = fields.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return info;
    info.name = fields.substr(open + 1, close - open - 1);
    // After ") S " comes the parent's pid.
    info.parent = static_cast<pid_t>(std::atoi(fields.c_str() + close + 4));
    return info;
}

// The pid of the program started by the interactive shell below `top` (the
// shell itself, or its child when the command line goes on after it), or -1.
pid_t ProgramBelow(pid_t top) {
    pid_t found = -1;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        ProcessInfo info = InfoOf(pid);
        if (info.name != "ornivad") continue;
        if (info.parent == top || InfoOf(info.parent).parent == top) found = pid;
    }
    closedir(proc);
    return found;
}

struct ShellRun {
    TempFolder folder;
    PtySession session;
    pid_t program = -1;
};

// An interactive bash with job control in the pty, `then` run after it ends
// (the outer shell's part), the program started from it by `command` (the
// program's path is put in for %), at its main menu unless `command` puts
// it in the background.
void StartInShell(ShellRun& run, const std::string& then = "", const std::string& command = "%") {
    SessionOptions options;
    options.argv = {"/bin/bash", "-c", "/bin/bash --norc --noprofile -i >/dev/tty 2>&1" + then};
    options.workingDirectory = run.folder.path;
    ASSERT_TRUE(StartSession(run.session, options));
    ASSERT_TRUE(WaitForText(run.session, "bash")) << DescribeScreen(run.session);
    SendBytes(run.session, "echo ready-$((40+2))\r");
    ASSERT_TRUE(WaitForText(run.session, "ready-42")) << DescribeScreen(run.session);
    std::string line = command;
    line.replace(line.find('%'), 1, ORNIVAD_BINARY);
    SendBytes(run.session, line + "\r");
    if (line.back() != '&') {
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    }
    for (int i = 0; i < 50 && run.program < 0; ++i) {
        run.program = ProgramBelow(run.session.child);
        if (run.program < 0) usleep(20000);
    }
    ASSERT_GT(run.program, 0);
}

// Background: Ctrl-Z, then bg, where it stops again at its first touch of
// the terminal.
enum class JobState { Foreground, Stopped, Background };

const char* JobStateName(JobState state) {
    switch (state) {
        case JobState::Foreground: return "Foreground";
        case JobState::Stopped: return "Stopped";
        case JobState::Background: return "Background";
    }
    return "?";
}

// Whether process `pid` has ended (gone, or a zombie its shell has yet to
// reap).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    if (!std::getline(stat, fields)) return true;
    size_t close = fields.rfind(')');
    return close != std::string::npos && fields.substr(close + 2, 1) == "Z";
}

// Asks the shell for its jobs, on a cleared screen, until the one job is in
// `state` ("Running", "Stopped": bash says "Stopped" for a job stopped by
// Ctrl-Z and by a read of the terminal in the background alike).
bool WaitForJobState(ShellRun& run, const std::string& state) {
    for (int i = 0; i < 20; ++i) {
        PumpOutput(run.session, 100);
        SendBytes(run.session, "printf '\\033[H\\033[2J'; jobs\r");
        if (WaitForText(run.session, "[1]+  " + state, 400)) return true;
    }
    return false;
}

// Checks the job's status as the shell reports it: the last command's for
// a job in the foreground, what waiting for it gives for one that is not.
void ExpectJobEndedWith(ShellRun& run, JobState state, int status) {
    EXPECT_TRUE(WaitUntil(run.session, [&] { return Ended(run.program); })) << "still running";
    SendBytes(run.session, state == JobState::Foreground ? "echo status-$?-\r" : "wait %1; echo status-$?-\r");
    EXPECT_TRUE(WaitForText(run.session, "status-" + std::to_string(status) + "-")) << DescribeScreen(run.session);
}

struct EndingSignal {
    const char* name;
    int signal;
};

class JobSignalTest : public ::testing::TestWithParam<std::tuple<JobState, EndingSignal>> {};

TEST_P(JobSignalTest, EndsWithItsStatusAndDrawsOnlyOnItsOwnTerminal) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash for job control";
    const auto [state, ending] = GetParam();
    ShellRun run;
    StartInShell(run);
    if (state != JobState::Foreground) {
        SendBytes(run.session, "\x1a");  // Ctrl-Z
        ASSERT_TRUE(WaitForText(run.session, "Stopped")) << DescribeScreen(run.session);
        ASSERT_FALSE(run.session.modes.altScreen);
    }
    if (state == JobState::Background) {
        SendBytes(run.session, "bg\r");
        ASSERT_TRUE(WaitForText(run.session, "&")) << DescribeScreen(run.session);
        // Continued in the background, it stops at its first touch of the
        // terminal, as full-screen programs do, and never draws.
        ASSERT_TRUE(WaitForJobState(run, "Stopped")) << DescribeScreen(run.session);
        EXPECT_FALSE(run.session.modes.altScreen) << "drew while in the background";
    }
    kill(run.program, ending.signal);
    // A stopped process (by Ctrl-Z, or in the background at its touch of the
    // terminal) takes its signals once continued, as shells and service
    // managers do after SIGTERM and SIGHUP (bash's own kill does).
    if (state != JobState::Foreground) kill(run.program, SIGCONT);
    if (state == JobState::Foreground) {
        ASSERT_TRUE(WaitUntil(run.session, [&] { return !run.session.modes.altScreen; }))
            << DescribeScreen(run.session);
        ExpectTerminalRestored(run.session);
    }
    ExpectJobEndedWith(run, state, 128 + ending.signal);
    EXPECT_FALSE(run.session.modes.altScreen) << "drew after the signal";
    SendBytes(run.session, "exit\r");
}

const EndingSignal kEndingSignals[] = {
    {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGUSR1", SIGUSR1},
    {"SIGXCPU", SIGXCPU}, {"SIGALRM", SIGALRM}, {"SIGPIPE", SIGPIPE},
};

INSTANTIATE_TEST_SUITE_P(EveryJobState, JobSignalTest,
                         ::testing::Combine(::testing::Values(JobState::Foreground, JobState::Stopped,
                                                              JobState::Background),
                                            ::testing::ValuesIn(kEndingSignals)),
                         [](const auto& info) {
                             return std::string(JobStateName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// A shell that exits leaves its stopped job a hangup; the job must not take
// the terminal, which now belongs to the shell that started that one.
TEST(JobControlE2e, AStoppedJobWhoseShellExitsEndsWithoutDrawing) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash for job control";
    ShellRun run;
    StartInShell(run, "; echo outer-shell-back >/dev/tty; sleep 5");
    SendBytes(run.session, "\x1a");
    ASSERT_TRUE(WaitForText(run.session, "Stopped")) << DescribeScreen(run.session);
    SendBytes(run.session, "exit\r");
    WaitForText(run.session, "stopped jobs", 1000);
    SendBytes(run.session, "exit\r");
    ASSERT_TRUE(WaitForText(run.session, "outer-shell-back")) << DescribeScreen(run.session);
    EXPECT_TRUE(WaitUntil(run.session, [&] { return Ended(run.program); })) << "still running";
    PumpOutput(run.session, 200);
    EXPECT_FALSE(run.session.modes.altScreen) << "took over the outer shell's terminal";
}

// ---- Ctrl-Z, bg and fg ----------------------------------------------------

// The way the shell starts the program: `%` is its path. With SIGTTIN
// ignored, a read of the terminal in the background cannot stop it, so it
// must find the foreground by itself.
constexpr const char* kPlain = "%";
constexpr const char* kTtinIgnored = "env --ignore-signal=TTIN %";

struct JobSequence {
    const char* name;
    const char* command;
    bool inBackground;       // started with & or sent there by Ctrl-Z, bg
    const char* stateThere;  // what `jobs` says of it in the background
};

// Each sequence ends in the foreground with the main menu drawn again, and
// the program still answering: Exeunt ends it with 0.
TEST(JobControlE2e, EverySequenceOfCtrlZBgAndFgGivesTheScreenBack) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash for job control";
    const JobSequence sequences[] = {
        {"Ctrl-Z, fg", kPlain, false, nullptr},
        {"Ctrl-Z, bg, fg", kPlain, true, "Stopped"},
        {"started with &, fg", "% &", true, "Stopped"},
        {"SIGTTIN ignored: Ctrl-Z, bg, fg", kTtinIgnored, true, "Running"},
        {"SIGTTIN ignored: started with &, fg", "env --ignore-signal=TTIN % &", true, "Running"},
    };
    for (const JobSequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ShellRun run;
        StartInShell(run, "", sequence.command);
        if (std::string(sequence.command).back() != '&') {
            SendBytes(run.session, "\x1a");  // Ctrl-Z
            ASSERT_TRUE(WaitForText(run.session, "Stopped")) << DescribeScreen(run.session);
            ASSERT_FALSE(run.session.modes.altScreen);
            if (sequence.inBackground) SendBytes(run.session, "bg\r");
        }
        if (sequence.inBackground) {
            EXPECT_TRUE(WaitForJobState(run, sequence.stateThere)) << DescribeScreen(run.session);
            EXPECT_FALSE(run.session.modes.altScreen) << "drew while in the background";
        }
        SendBytes(run.session, "fg\r");
        ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
        SendLeftClick(run.session, 1, 6);  // Exeunt
        ASSERT_TRUE(WaitUntil(run.session, [&] { return !run.session.modes.altScreen; }))
            << DescribeScreen(run.session);
        ExpectTerminalRestored(run.session);
        ExpectJobEndedWith(run, JobState::Foreground, 0);
        SendBytes(run.session, "exit\r");
    }
}

// What StatusOfOrphan gives for a process that ended and was collected by
// its shell: bash, exiting, ends its stopped jobs with SIGTERM, and on a busy
// machine it may reap one that died at once before it exits itself.
constexpr int kReapedByItsShell = -2;

// The status of process `pid`, no child of ours until its shell died and it
// came to us (we are its subreaper), as a shell shows it: the exit status,
// or 128 + the signal that killed it. -1 when it did not end in time.
int StatusOfOrphan(pid_t pid) {
    for (int i = 0; i < 250; ++i) {
        int status = 0;
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (got < 0 && errno == ECHILD && Ended(pid)) return kReapedByItsShell;
        usleep(20000);
    }
    return -1;
}

struct GoneSequence {
    const char* name;
    const char* command;
    bool shellKilled;  // else it exits
    int status;
};

// A job in the background whose shell exits or is killed and whose terminal
// is then closed ends, whether it stopped at its touch of the terminal or
// runs on because SIGTTIN is ignored: with 129, the status of a hangup, or
// with 143 where bash, exiting, ends its stopped jobs with SIGTERM.
TEST(JobControlE2e, ABackgroundJobWhoseTerminalGoesAwayEnds) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash for job control";
    const GoneSequence sequences[] = {
        {"Ctrl-Z, bg, the shell killed", kPlain, true, 128 + SIGHUP},
        {"Ctrl-Z, bg, the shell exits", kPlain, false, 128 + SIGTERM},
        {"SIGTTIN ignored: Ctrl-Z, bg, the shell killed", kTtinIgnored, true, 128 + SIGHUP},
        {"SIGTTIN ignored: Ctrl-Z, bg, the shell exits", kTtinIgnored, false, 128 + SIGHUP},
    };
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const GoneSequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ShellRun run;
        StartInShell(run, "", sequence.command);
        SendBytes(run.session, "\x1a");
        ASSERT_TRUE(WaitForText(run.session, "Stopped")) << DescribeScreen(run.session);
        SendBytes(run.session, "bg\r");
        ASSERT_TRUE(WaitForText(run.session, "&")) << DescribeScreen(run.session);
        const bool stops = sequence.command == kPlain;
        ASSERT_TRUE(WaitForJobState(run, stops ? "Stopped" : "Running")) << DescribeScreen(run.session);
        if (sequence.shellKilled) {
            kill(InfoOf(run.program).parent, SIGKILL);
        } else {
            // Right after `jobs`, bash exits at once, without warning of
            // stopped jobs.
            SendBytes(run.session, "exit\r");
        }
        EXPECT_TRUE(WaitForExit(run.session).ended) << "the shell did not end";
        CloseMaster(run.session);
        const int status = StatusOfOrphan(run.program);
        if (status == kReapedByItsShell) {
            // It ended, and its status went to the shell that ended it; a
            // killed shell reaps nothing.
            EXPECT_FALSE(sequence.shellKilled) << "ended, but not as our child";
        } else {
            EXPECT_EQ(status, sequence.status);
        }
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// SIGPIPE from outside ends the program as the other ending signals do (the
// table above); a write of its own to a standard output whose reader has
// gone is no such request: the status stays that of the end it was writing.
TEST(JobControlE2e, AClosedStandardOutputLeavesTheStatusOfTheEnd) {
    TempFolder folder;  // no zvk folder: a viewer stops with 3 and its message
    PtySession session;
    SessionOptions options;
    options.argv = {"/bin/bash", "-c", "\"$0\" | true; echo status-${PIPESTATUS[0]}- >/dev/tty; sleep 5",
                    ORNIVAD_BINARY};
    options.workingDirectory = folder.path;
    ASSERT_TRUE(StartSession(session, options));
    ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
    PumpOutput(session, 200);  // `true` has ended: nobody reads standard output
    for (int row = 4; row <= kDeckerRow; ++row) SendKey(session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(session, kDeckerRow)) << DescribeScreen(session);
    SendKey(session, Key::Enter);
    EXPECT_TRUE(WaitForText(session, "status-3-")) << DescribeScreen(session);
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The marks of synchronised updates a run sent: begins and ends, and
// whether its last update was cut off: shorter up to its end mark (or with
// none) than the whole repaint before it, each repaint being the same.
struct UpdateMarks {
    size_t begins = 0;
    size_t ends = 0;
    bool lastCut = false;
};

// The length from the begin mark at `begin` to the next end mark, or npos
// when another update begins first or none ends it.
size_t UpdateLength(const std::string& text, size_t begin) {
    size_t end = text.find("\x1b[?2026l", begin);
    size_t next = text.find("\x1b[?2026h", begin + 1);
    return end == std::string::npos || (next != std::string::npos && next < end) ? std::string::npos : end - begin;
}

// A run in a terminal that has synchronised updates, on a list whose
// repaints are larger than the pieces the system writes to a terminal at a
// time (2 KB: its names are of ä, two bytes each in UTF-8). Unread, each
// resize's repaint fills the pseudo-terminal until the program's write
// waits, mostly in the middle of an update; then SIGTERM ends the program.
void RunUntilTheTerminalIsFull(UpdateMarks& marks) {
    TempFolder folder;
    ZvkContents contents;
    for (int i = 0; i < 18; ++i)
        contents.deckers.push_back(MakeDecker("Decker " + std::to_string(i) + std::string(60, '\x84'), i));
    ASSERT_TRUE(WriteZvkFolder(folder.path, contents));
    PtySession session;
    SessionOptions options;
    options.argv = {ORNIVAD_BINARY};
    options.workingDirectory = folder.path;
    options.synchronizedUpdates = true;
    ASSERT_TRUE(StartSession(session, options));
    ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
    for (int row = 4; row <= kDeckerRow; ++row) SendKey(session, Key::Down);
    ASSERT_TRUE(WaitForHighlight(session, kDeckerRow)) << DescribeScreen(session);
    SendKey(session, Key::Enter);
    ASSERT_TRUE(WaitForText(session, "Decker 17")) << DescribeScreen(session);
    ResizeTerminal(session, 81, 25);
    ASSERT_TRUE(WaitUntil(session, [&] { return LastPrivateModeSetting(session.rawOutput, 2026) == 0; }))
        << "updates are not wrapped";
    for (int i = 0; i < 100; ++i) {
        ResizeTerminal(session, 80 + i % 2, 25);
        usleep(20000);
    }
    SendSignal(session, SIGTERM);
    const ExitResult result = WaitForExit(session);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.status, 128 + SIGTERM);
    ExpectTerminalRestored(session);
    marks.begins = CountOf(session.rawOutput, "\x1b[?2026h");
    marks.ends = CountOf(session.rawOutput, "\x1b[?2026l");
    const size_t last = session.rawOutput.rfind("\x1b[?2026h");
    const size_t before = last == 0 ? std::string::npos : session.rawOutput.rfind("\x1b[?2026h", last - 1);
    ASSERT_NE(before, std::string::npos) << "fewer than two updates";
    const size_t whole = UpdateLength(session.rawOutput, before);
    ASSERT_NE(whole, std::string::npos) << "an update left open before the last";
    marks.lastCut =
        UpdateLength(session.rawOutput, last) == std::string::npos || UpdateLength(session.rawOutput, last) < whole;
}

// A terminal that has synchronised updates and stops reading in the middle
// of one holds its screen until the end mark comes: the end, whatever ends
// the program, sends that mark before anything else it gives back. Run until
// one run was cut in the middle of an update, as its last update's length
// shows (an uncut run says nothing: its updates closed themselves); the
// end's mark must then close it, so no run has fewer ends than begins.
TEST(JobControlE2e, AnEndDuringACutOffUpdateEndsThatUpdateFirst) {
    bool cut = false;
    for (int run = 0; run < 6 && !cut; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        UpdateMarks marks;
        RunUntilTheTerminalIsFull(marks);
        ASSERT_GE(marks.ends, marks.begins) << "an update left open";
        cut = marks.lastCut;
    }
    EXPECT_TRUE(cut) << "no run was cut in the middle of an update";
}

// ---- Start-up ------------------------------------------------------------

// Each start either shows the menu or ends with status 1 and one line that
// names what is really wrong.
TEST(StartUpE2e, FailuresNameTheirRealCauseAndLargeWindowsWork) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int columns;
        const char* failure;  // nullptr: the menu is shown and Exeunt ends with 0
    } cases[] = {
        {"too few open files",
         {"/bin/bash", "-c", std::string("ulimit -n 6; exec ") + ORNIVAD_BINARY},
         80,
         "Too many open files"},
        {"an unknown terminal type",
         {"/usr/bin/env", "TERM=no-such-terminal", ORNIVAD_BINARY},
         80,
         "does not know the terminal type 'no-such-terminal'"},
        {"COLUMNS far beyond the window",
         {"/usr/bin/env", "COLUMNS=100000", "LINES=100000", ORNIVAD_BINARY},
         80,
         nullptr},
        {"a window of 32768 columns", {ORNIVAD_BINARY}, 32768, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        PtySession session;
        SessionOptions options;
        options.argv = c.argv;
        options.workingDirectory = folder.path;
        options.columns = c.columns;
        ASSERT_TRUE(StartSession(session, options));
        if (c.failure != nullptr) {
            ExpectEndedWith(session, 1);
            std::string error = ReadStandardError(session);
            EXPECT_NE(error.find(c.failure), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
            continue;
        }
        ASSERT_TRUE(WaitForMainMenu(session)) << DescribeScreen(session);
        SendKey(session, Key::Up);
        ASSERT_TRUE(WaitForHighlight(session, 6));
        SendKey(session, Key::Enter);
        ExpectEndedWith(session, 0);
    }
}

}  // namespace
