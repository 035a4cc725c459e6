// Parsing the command line with getopt_long, silent so that every problem
// reaches the user as one line of our own and the usage line. The options
// are one table: getopt's long options and the --help text are both made
// from it.
#include "driver/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <vector>

#include "platform/model/name_quoting.h"

#ifndef ORNIVAD_VERSION
#define ORNIVAD_VERSION "unknown"
#endif
// The year and holder of LICENSE's copyright line, passed in by the build.
#ifndef ORNIVAD_COPYRIGHT
#define ORNIVAD_COPYRIGHT "Ornivad maintainers"
#endif

namespace {

enum OptionCode : int {
    OptionHelp = 'h',
    OptionVersion = 'V',
    OptionDirectory = 'C',
    OptionOutput = 'o',
    OptionPrint = 256,
    OptionJson,
    OptionNames,
    OptionNoMouse,
    OptionPack,
    OptionRaw,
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
    {"names",     required_argument, OptionNames,     "    --names KIND",        "write each record's name, one a line"},
    {"raw",       no_argument,       OptionRaw,       "    --raw",               "with --json: add each record's bytes (base64)"},
    {"pack",      required_argument, OptionPack,      "    --pack KIND",         "read --json lines on standard input, write the record file"},
    {"output",    required_argument, OptionOutput,    "-o, --output FILE",       "with --pack: replace FILE once all is read"},
    {"directory", required_argument, OptionDirectory, "-C, --directory DIR",     "the folder that holds zvk (as DIR)"},
    {"no-mouse",  no_argument,       OptionNoMouse,   "    --no-mouse",          "leave the mouse to the terminal (its own selection)"},
    {"help",      no_argument,       OptionHelp,      "-h, --help",              "show this help and exit"},
    {"version",   no_argument,       OptionVersion,   "-V, --version",           "show the version and exit"},
};
// clang-format on

// ':' first: a missing argument is told apart from an unknown option.
constexpr const char* ShortOptions = ":hVC:o:";

// The keys of the screens, for the end of --help; the manual tells them in
// full.
struct KeyHelpEntry {
    const char* keys;
    const char* what;
};

// clang-format off
constexpr KeyHelpEntry KeyHelpEntries[] = {
    {"Up, Down (H, P)",        "move the highlight; it wraps at either end"},
    {"Enter, left click",      "choose the highlighted line"},
    {"Esc",                    "leave the list without choosing"},
    {"PgUp, PgDn, Home, End",  "page and jump in a long list; the wheel scrolls it"},
    {"/ TEXT Enter",           "find a name holding TEXT in a long list"},
    {"n",                      "find the next name holding it"},
    {"any key, left click",    "leave a sheet for the main menu"},
    {"Ctrl-C",                 "end at once (status 255)"},
};
// clang-format on

constexpr const char* UsageLine =
    "Usage: ornivad [DIR] [--no-mouse] | [-C DIR] --print KIND [NAME] | [-C DIR] --json KIND [--raw] | --pack KIND "
    "[-o FILE]\n";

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
    int exportOptions = 0;  // --print, --json, --names and --pack seen
    bool directoryOption = false;
};

// What the user typed, in single quotes, with its controls escaped.
std::string Quoted(const std::string& typed) { return QuoteName(typed, NameQuotes::Always); }

void SetProblem(CommandLine& line, std::string problem) {
    if (line.problem.empty()) line.problem = std::move(problem);
}

// KIND is the word right after its option, whatever it looks like, so
// "--json --raw hosts" takes "--raw" for KIND: an option there is named as
// out of place rather than as an unknown kind.
void TakeExportKind(ParseState& state, RunMode mode, const char* option, const char* word) {
    ++state.exportOptions;
    state.line.mode = mode;
    std::optional<RecordKind> kind = RecordKindNamed(word);
    if (!kind && word[0] == '-') {
        SetProblem(state.line,
                   std::string(option) + " takes KIND (hosts, decks or deckers) right after it, not " + Quoted(word));
        return;
    }
    if (!kind) {
        SetProblem(state.line, "unknown KIND " + Quoted(word) + " (hosts, decks or deckers)");
        return;
    }
    state.line.kind = *kind;
}

bool IsOptionCode(int code) {
    for (const OptionEntry& entry : OptionEntries) {
        if (entry.code == code) return true;
    }
    return false;
}

// The option that getopt_long could not take, as the user wrote it. An
// unknown short option is optopt itself (getopt may still be inside its
// cluster of letters). Any other failure used up its whole argument, the
// one just passed: a long option is named as typed, abbreviated or not,
// without what followed its '='; a known short option is the last letter
// of its cluster.
std::string OffendingOption(char* const argv[], int index) {
    if (optopt != 0 && !IsOptionCode(optopt)) return std::string("-") + static_cast<char>(optopt);
    std::string word = argv[index - 1];
    if (word.rfind("--", 0) != 0) return std::string("-") + word.back();
    return word.substr(0, word.find('='));
}

// getopt_long's '?' for an option it knows: a long option without an
// argument given one ("--help=x").
std::string RefusedOption(char* const argv[], int index) {
    std::string option = OffendingOption(argv, index);
    if (optopt != 0 && IsOptionCode(optopt)) return "option " + Quoted(option) + " takes no argument";
    return "unknown option " + Quoted(option);
}

// A long option written with '=' that getopt_long refused with ':': one
// that takes no argument was given one ("--help=x"). glibc reports that as
// '?', the getopt of the BSD line (MinGW's, on Windows) as ':', which
// otherwise means a missing argument.
bool GivenAnArgument(char* const argv[], int index) {
    std::string word = argv[index - 1];
    return word.rfind("--", 0) == 0 && word.find('=') != std::string::npos;
}

std::string MissingOrRefusedArgument(char* const argv[], int index) {
    std::string option = Quoted(OffendingOption(argv, index));
    if (GivenAnArgument(argv, index)) return "option " + option + " takes no argument";
    return "option " + option + " needs an argument";
}

void TakeOption(ParseState& state, int code, char* const argv[]) {
    CommandLine& line = state.line;
    switch (code) {
        case OptionHelp: state.help = true; break;
        case OptionVersion: state.version = true; break;
        case OptionPrint: TakeExportKind(state, RunMode::Print, "--print", optarg); break;
        case OptionJson: TakeExportKind(state, RunMode::Json, "--json", optarg); break;
        case OptionNames: TakeExportKind(state, RunMode::Names, "--names", optarg); break;
        case OptionNoMouse: line.noMouse = true; break;
        case OptionPack: TakeExportKind(state, RunMode::Pack, "--pack", optarg); break;
        case OptionRaw: line.raw = true; break;
        case OptionOutput:
            line.hasOutput = true;
            line.output = optarg;
            break;
        case OptionDirectory:
            state.directoryOption = true;
            line.hasFolder = true;
            line.folder = optarg;
            break;
        case ':': SetProblem(line, MissingOrRefusedArgument(argv, optind)); break;
        default: SetProblem(line, RefusedOption(argv, optind)); break;
    }
}

// The operands: DIR for the screen, NAME for --print, none for --json.
void TakeOperands(ParseState& state, const std::vector<std::string>& operands) {
    CommandLine& line = state.line;
    if (line.mode == RunMode::Screen) {
        size_t folders = operands.size() + (state.directoryOption ? 1 : 0);
        if (folders > 1) SetProblem(line, "one DIR at most: " + Quoted(operands.back()) + " is a second one");
        if (!operands.empty()) {
            line.hasFolder = true;
            line.folder = operands.front();
        }
    } else if (line.mode == RunMode::Print) {
        if (operands.size() > 1)
            SetProblem(line, "--print takes one NAME at most: " + Quoted(operands[1]) + " is a second one");
        if (!operands.empty()) {
            line.hasName = true;
            line.name = operands.front();
        }
    } else if (line.mode == RunMode::Pack) {
        if (!operands.empty()) SetProblem(line, "--pack takes no NAME or DIR: " + Quoted(operands.front()));
    } else if (!operands.empty()) {
        const char* option = line.mode == RunMode::Names ? "--names" : "--json";
        SetProblem(line, std::string(option) + " takes no NAME or DIR: " + Quoted(operands.front()) +
                             " (use -C DIR for a folder)");
    }
}

// One line of --help: the left column indented by two and padded to 28.
std::string HelpLine(const char* left, const char* text) {
    std::string line = std::string("  ") + left;
    line.resize(std::max<size_t>(line.size() + 2, 28), ' ');
    return line + text + "\n";
}

// The options that belong to one mode only.
void CheckModeOptions(ParseState& state) {
    CommandLine& line = state.line;
    if (line.raw && line.mode != RunMode::Json) SetProblem(line, "--raw goes with --json only");
    if (line.hasOutput && line.mode != RunMode::Pack) SetProblem(line, "-o FILE goes with --pack only");
    if (line.mode == RunMode::Pack && state.directoryOption)
        SetProblem(line, "--pack takes no -C DIR: -o FILE names the file to write");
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
    if (state.exportOptions > 1) SetProblem(state.line, "one of --print, --json, --names and --pack, once");
    std::vector<std::string> operands(argv + optind, argv + argc);
    TakeOperands(state, operands);
    CheckModeOptions(state);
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
        "of that name (any case). --pack turns lines of --json back into the record\n"
        "file: on standard output, or into FILE with -o, which is replaced only when\n"
        "every line was read and written.\n"
        "\n";
    for (const OptionEntry& entry : OptionEntries) text += HelpLine(entry.helpLeft, entry.helpText);
    text += "\nKeys:\n";
    for (const KeyHelpEntry& entry : KeyHelpEntries) text += HelpLine(entry.keys, entry.what);
    text +=
        "\n"
        "Exit status: 0 after Exeunt or a finished export; 1 no terminal, or --print\n"
        "NAME matching no record; 2, 3, 5, 100 ... the code of a failed file operation\n"
        "(3 also for a missing DIR); 64 a command line not understood; 65 input\n"
        "--pack cannot take; 255 after Ctrl-C. See ornivad(1).\n";
    return text;
}

// The GNU form: the name and version, the copyright, the licence and that
// there is no warranty.
std::string VersionText() {
    return std::string("ornivad ") + ORNIVAD_VERSION +
           "\n"
           "Copyright (C) " ORNIVAD_COPYRIGHT
           "\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string UsageErrorText(const std::string& problem) {
    return "ornivad: " + problem + " (see ornivad --help)\n" + UsageLine;
}
