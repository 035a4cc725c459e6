// The command line: what the options and operands ask for, parsed with
// getopt_long into a plain struct, and the texts of --help, --version and
// the usage line. start.h acts on the result; data_folder.h changes to the
// folder it names.
#pragma once

#include <string>

#include "records/record_kinds.h"

// Exit status of a command line that cannot be understood. The run-time
// codes of the file operations never use it.
constexpr int UsageErrorStatus = 64;

enum class RunMode {
    Screen,   // the full-screen viewer (no options)
    Help,     // --help
    Version,  // --version
    Print,    // --print KIND [NAME]
    Json,     // --json KIND [--raw]
    Names,    // --names KIND: the record names, for completion and scripts
    Pack,     // --pack KIND [-o FILE]
    Usage,    // not understood: `problem` says why
};

struct CommandLine {
    RunMode mode = RunMode::Screen;
    RecordKind kind = RecordKind::Hosts;
    bool hasName = false;  // --print with a NAME, which may be empty
    std::string name;      // as typed (UTF-8)
    bool hasFolder = false;
    std::string folder;  // DIR, or the argument of --directory
    bool raw = false;    // --raw: --json adds each record's bytes
    bool hasOutput = false;
    std::string output;   // -o FILE: the file --pack writes
    std::string problem;  // for RunMode::Usage, one line without the program's name
    // --no-mouse: the mouse stays the terminal's.
    bool noMouse = false;
};

// Parses argv[1..argc-1]. Never prints and never exits.
CommandLine ParseCommandLine(int argc, char* const argv[]);

// The texts written to standard output for --help and --version, and the
// two lines written to standard error for a command line not understood:
// the problem, then the usage line.
std::string HelpText();
std::string VersionText();
std::string UsageErrorText(const std::string& problem);
