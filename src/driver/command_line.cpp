// Parsing the command line with getopt_long, silent so that every problem
// reaches the user as one line of our own and the usage line. The options
// are one table: getopt's long options and the --help text are both made
// from it.
#include "driver/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <vector>

#ifndef ORNIVAD_VERSION
#define ORNIVAD_VERSION "unknown"
#endif

namespace {

enum OptionCode : int {
    OptionHelp = 'h',
    OptionVersion = 'V',
    OptionDirectory = 'C',
    OptionPrint = 256,
    OptionJson,
};

struct OptionEntry {
    const char* name;
    int hasArgument;  // no_argument or required_argument
    int code;
    const char* helpLeft;
    const char* helpText;
};

// clang-format off
constexpr OptionEntry OptionEntries[] = {
    {"print",     required_argument, OptionPrint,     "    --print KIND [NAME]", "write each record's sheet as UTF-8 text"},
    {"json",      required_argument, OptionJson,      "    --json KIND",         "write each record as one line of JSON"},
    {"directory", required_argument, OptionDirectory, "-C, --directory DIR",     "the folder that holds zvk (as DIR)"},
    {"help",      no_argument,       OptionHelp,      "-h, --help",              "show this help and exit"},
    {"version",   no_argument,       OptionVersion,   "-V, --version",           "show the version and exit"},
};
// clang-format on

// ':' first: a missing argument is told apart from an unknown option.
constexpr const char* ShortOptions = ":hVC:";

constexpr const char* UsageLine = "Usage: ornivad [DIR] | [-C DIR] --print KIND [NAME] | [-C DIR] --json KIND\n";

std::vector<option> LongOptions() {
    std::vector<option> options;
    for (const OptionEntry& entry : OptionEntries)
        options.push_back({entry.name, entry.hasArgument, nullptr, entry.code});
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// What a parse collects before the operands are judged.
struct ParseState {
    CommandLine line;
    bool help = false;
    bool version = false;
    int exportOptions = 0;  // --print and --json seen
    bool directoryOption = false;
};

void SetProblem(CommandLine& line, std::string problem) {
    if (line.problem.empty()) line.problem = std::move(problem);
}

void TakeExportKind(ParseState& state, RunMode mode, const char* word) {
    ++state.exportOptions;
    state.line.mode = mode;
    std::optional<RecordKind> kind = RecordKindNamed(word);
    if (!kind) {
        SetProblem(state.line, std::string("unknown KIND '") + word + "' (hosts, decks or deckers)");
        return;
    }
    state.line.kind = *kind;
}

// The option that getopt_long could not take, as the user wrote it: a
// short one from optopt, a long one from the argument just passed.
std::string OffendingOption(char* const argv[], int index) {
    if (optopt > 0 && optopt < 256) return std::string("-") + static_cast<char>(optopt);
    return argv[index - 1];
}

void TakeOption(ParseState& state, int code, char* const argv[]) {
    CommandLine& line = state.line;
    switch (code) {
        case OptionHelp: state.help = true; break;
        case OptionVersion: state.version = true; break;
        case OptionPrint: TakeExportKind(state, RunMode::Print, optarg); break;
        case OptionJson: TakeExportKind(state, RunMode::Json, optarg); break;
        case OptionDirectory:
            state.directoryOption = true;
            line.hasFolder = true;
            line.folder = optarg;
            break;
        case ':': SetProblem(line, "option '" + OffendingOption(argv, optind) + "' needs an argument"); break;
        default: SetProblem(line, "unknown option '" + OffendingOption(argv, optind) + "'"); break;
    }
}

// The operands: DIR for the screen, NAME for --print, none for --json.
void TakeOperands(ParseState& state, const std::vector<std::string>& operands) {
    CommandLine& line = state.line;
    if (line.mode == RunMode::Screen) {
        size_t folders = operands.size() + (state.directoryOption ? 1 : 0);
        if (folders > 1) SetProblem(line, "one DIR at most: '" + operands.back() + "' is a second one");
        if (!operands.empty()) {
            line.hasFolder = true;
            line.folder = operands.front();
        }
    } else if (line.mode == RunMode::Print) {
        if (operands.size() > 1)
            SetProblem(line, "--print takes one NAME at most: '" + operands[1] + "' is a second one");
        if (!operands.empty()) {
            line.hasName = true;
            line.name = operands.front();
        }
    } else if (!operands.empty()) {
        SetProblem(line, "--json takes no NAME or DIR: '" + operands.front() + "' (use -C DIR for a folder)");
    }
}

}  // namespace

CommandLine ParseCommandLine(int argc, char* const argv[]) {
    ParseState state;
    std::vector<option> options = LongOptions();
    optind = 0;  // a full restart of getopt, for a second parse in one process
    opterr = 0;
    for (;;) {
        optopt = 0;
        int code = getopt_long(argc, argv, ShortOptions, options.data(), nullptr);
        if (code == -1) break;
        TakeOption(state, code, argv);
    }
    if (state.exportOptions > 1) SetProblem(state.line, "one of --print and --json, once");
    std::vector<std::string> operands(argv + optind, argv + argc);
    TakeOperands(state, operands);
    CommandLine line = state.line;
    if (!line.problem.empty()) {
        line.mode = RunMode::Usage;
    } else if (state.help) {
        line.mode = RunMode::Help;
    } else if (state.version) {
        line.mode = RunMode::Version;
    }
    return line;
}

std::string HelpText() {
    std::string text = UsageLine;
    text +=
        "\n"
        "Shows the host, deck and decker records of DIR/zvk (DIR: the current folder\n"
        "when not given; a DIR that is the zvk folder itself means its parent) on an\n"
        "80x25 screen, or writes them to standard output without a terminal.\n"
        "KIND is hosts, decks or deckers. With NAME, --print writes only the records\n"
        "of that name (any case).\n"
        "\n";
    for (const OptionEntry& entry : OptionEntries) {
        std::string left = std::string("  ") + entry.helpLeft;
        left.resize(std::max<size_t>(left.size() + 2, 28), ' ');
        text += left + entry.helpText + "\n";
    }
    text +=
        "\n"
        "Exit status: 0 after Exeunt or a finished export; 2, 3, 5, 100 ... the code\n"
        "of a failed file operation (3 also for a missing DIR); 64 a command line not\n"
        "understood; 255 after Ctrl-C. See ornivad(1).\n";
    return text;
}

std::string VersionText() { return std::string("ornivad ") + ORNIVAD_VERSION + "\n"; }

std::string UsageErrorText(const std::string& problem) {
    return "ornivad: " + problem + " (see ornivad --help)\n" + UsageLine;
}
