// The program under a real job-control shell in a pseudo-terminal: a signal
// that ends the process ends it in every job state (foreground, stopped by
// Ctrl-Z, continued in the background), and the program draws only while
// the terminal is its own. Also start-up failures that must name their real
// cause, and windows no terminal library of old could size.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "e2e/ornivad_run.h"
#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"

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
// (the outer shell's part), the program started from it at its main menu.
void StartInShell(ShellRun& run, const std::string& then = "") {
    SessionOptions options;
    options.argv = {"/bin/bash", "-c", "/bin/bash --norc --noprofile -i >/dev/tty 2>&1" + then};
    options.workingDirectory = run.folder.path;
    ASSERT_TRUE(StartSession(run.session, options));
    ASSERT_TRUE(WaitForText(run.session, "bash")) << DescribeScreen(run.session);
    SendBytes(run.session, "echo ready-$((40+2))\r");
    ASSERT_TRUE(WaitForText(run.session, "ready-42")) << DescribeScreen(run.session);
    SendBytes(run.session, std::string(ORNIVAD_BINARY) + "\r");
    ASSERT_TRUE(WaitForMainMenu(run.session)) << DescribeScreen(run.session);
    for (int i = 0; i < 50 && run.program < 0; ++i) {
        run.program = ProgramBelow(run.session.child);
        if (run.program < 0) usleep(20000);
    }
    ASSERT_GT(run.program, 0);
}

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
        // Continued in the background, it must neither draw nor be stopped
        // again for trying to.
        PumpOutput(run.session, 300);
        SendBytes(run.session, "jobs\r");
        EXPECT_TRUE(WaitForText(run.session, "Running")) << DescribeScreen(run.session);
        EXPECT_FALSE(run.session.modes.altScreen) << "drew while in the background";
    }
    kill(run.program, ending.signal);
    // A stopped process takes its signals once continued, as shells and
    // service managers do after SIGTERM and SIGHUP (bash's own kill does).
    if (state == JobState::Stopped) kill(run.program, SIGCONT);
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
    {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGUSR1", SIGUSR1}, {"SIGXCPU", SIGXCPU}, {"SIGALRM", SIGALRM},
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
