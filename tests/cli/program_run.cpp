// Starting the binary with pipes on its standard output and error, and
// collecting both until it ends (or ten seconds pass, when it is killed).
#include "cli/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

// Runs programs for tests and hands back what they wrote and how they ended. RunOrnivad forks,
// StartChild turns the child into the program, CollectOutput drains both pipes, and only then does
// WaitWithin reap the child, so one that writes more than a pipe holds is not left blocked.
// RunShell is a separate path through popen, with no time limit.
constexpr int TimeLimitMs = 10000;

[[noreturn]] void StartChild(const ProgramOptions& options, int outWrite, int errWrite) {
    setsid();
    int input = open(options.inputFile.empty() ? "/dev/null" : options.inputFile.c_str(), O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(outWrite, STDOUT_FILENO);
    // Replaces the pipe just put on descriptor 1; the original write end closes at exec, so the
    // parent soon sees the end of the stream and `out` stays empty.
    if (options.output == ProgramOptions::Output::Full) dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
    if (options.output == ProgramOptions::Output::Null) dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    if (options.output == ProgramOptions::Output::Closed) close(STDOUT_FILENO);
    dup2(errWrite, STDERR_FILENO);
    // Set in both cases because an ignored SIGPIPE survives exec and could otherwise be inherited
    // from the test runner.
    signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
    // A relative `program` is looked up from this folder, but a relative `inputFile` was already
    // opened from the parent's.
    if (chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    std::string program = options.program;
    argv.push_back(program.data());
    std::vector<std::string> args = options.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Reads what is there; false at the end of the stream.
bool ReadSome(int fd, std::string& into) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

// Owns both descriptors and closes them on every path; -1 marks one as closed, and poll skips
// negative descriptors.
void CollectOutput(const ProgramOptions& options, int outRead, int errRead, ProgramRun& run) {
    auto start = std::chrono::steady_clock::now();
    while (outRead >= 0 || errRead >= 0) {
        pollfd fds[2] = {{outRead, POLLIN, 0}, {errRead, POLLIN, 0}};
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (spent.count() > TimeLimitMs) break;
        // The short timeout lets a silent child still reach the limit check above.
        if (poll(fds, 2, 100) <= 0) continue;
        if (outRead >= 0 && fds[0].revents != 0 && !ReadSome(outRead, run.out)) {
            close(outRead);
            outRead = -1;
        }
        // Tested after a whole read, so `out` may exceed the limit: with 10, a first read of 4096
        // bytes is kept entire.
        if (outRead >= 0 && run.out.size() >= options.closeOutputAfter) {
            close(outRead);
            outRead = -1;
        }
        if (errRead >= 0 && fds[1].revents != 0 && !ReadSome(errRead, run.err)) {
            close(errRead);
            errRead = -1;
        }
    }
    if (outRead >= 0) close(outRead);
    if (errRead >= 0) close(errRead);
}

bool WaitWithin(pid_t child, int& status, int limitMs) {
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (waitpid(child, &status, WNOHANG) == child) return true;
        usleep(10000);
    }
    return false;
}

}  // namespace

ProgramRun RunOrnivad(const ProgramOptions& options) {
    ProgramRun run;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return run;
    pid_t child = fork();
    if (child == 0) StartChild(options, out[1], err[1]);
    // While the parent held a write end, its reads would never meet the end of the stream.
    close(out[1]);
    close(err[1]);
    CollectOutput(options, out[0], err[0], run);
    int status = 0;
    if (!WaitWithin(child, status, TimeLimitMs)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        run.err += "[killed: still running after the time limit]";
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

std::string RunShell(const std::string& command, const std::string& folder, int& status) {
    std::string line = "cd '" + folder + "' && " + command;
    FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int result = pclose(pipe);
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/ornivad-cli-XXXXXX";
    path = mkdtemp(pattern);
}

ScratchFolder::~ScratchFolder() {
    // Taking an error code keeps remove_all from throwing filesystem errors out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
