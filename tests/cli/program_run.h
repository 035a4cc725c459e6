// Running the built `ornivad` as a script would: no terminal at all (the
// child gets a new session, so it has no controlling terminal, and its
// standard input is /dev/null), its standard output and standard error
// read through pipes. The runs in a pseudo-terminal are tests/e2e.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ProgramRun {
    std::string out;
    std::string err;
    bool exited = false;  // true: `status` holds the exit status
    int status = -1;
    int signal = 0;  // the signal that killed it, when not `exited`
};

struct ProgramOptions {
    std::vector<std::string> args;  // after the program's name
    std::string workingDirectory = ".";
    std::string program = ORNIVAD_BINARY;  // or another of the build's programs
    // Close the reading end of standard output once this much has come, as
    // `| head -c N` does.
    size_t closeOutputAfter = static_cast<size_t>(-1);
    bool ignoreSigpipe = false;  // start the child with SIGPIPE ignored
    // Where the child's standard output goes: the pipe read into `out`,
    // /dev/full (every write fails with ENOSPC), /dev/null (a device that
    // takes everything), or nowhere (closed).
    enum class Output { Pipe, Full, Null, Closed } output = Output::Pipe;
    std::string inputFile = "";  // standard input; empty: /dev/null
};

// Runs `options.program`, ornivad unless told otherwise.
ProgramRun RunOrnivad(const ProgramOptions& options);

// Runs `command` with /bin/sh in `folder` and returns its standard output;
// `status` gets the shell's exit status (-1 when it did not exit).
std::string RunShell(const std::string& command, const std::string& folder, int& status);

// A fresh folder below /tmp, removed with its contents when the value goes.
struct ScratchFolder {
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};
