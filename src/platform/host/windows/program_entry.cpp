// The Windows program's entry point: the command line comes as UTF-16
// (wmain, linked with -municode) and goes on in UTF-8, the program's own
// form, to the same start as on POSIX. The Windows build links this file in
// place of driver/main.cpp.
#include <string>
#include <vector>

#include "platform/host/windows/wide_text.h"

// The driver's start (driver/start.h), declared here: the host cannot
// include the driver, which lies above it; the program's entry is the one
// place that calls down the layers from outside them.
int StartFromCommandLine(int argc, char* const argv[]);

int wmain(int argc, wchar_t* argv[]) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return StartFromCommandLine(argc, pointers.data());
}
