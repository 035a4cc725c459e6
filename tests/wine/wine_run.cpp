// Finding the Windows program and starting it under Wine, for tests/wine.
#include "wine/wine_run.h"

#include <stdlib.h>

#include <filesystem>

#include "harness/ornivad_screen.h"

namespace {

// Wine's settings for every child these tests start, made before any test
// runs: the prefix that the fixture test wine_prefix made fresh, no debug
// output, the DLL overrides of the prefix, no X display (Wine draws the
// console on the pty), UTF-8 for the command lines Wine converts to UTF-16:
// LC_ALL, since a caller's LC_CTYPE (a CI machine may set one) would win over LANG
// and turn "KRÖTE" into other characters before the program sees it.
const bool kWineEnvironmentSet = [] {
    setenv("WINEPREFIX", ORNIVAD_WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", ORNIVAD_WINE_DLL_OVERRIDES, 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return true;
}();

}  // namespace

std::string WindowsBinary() {
    std::error_code error;
    return std::filesystem::is_regular_file(ORNIVAD_WINDOWS_BINARY, error) ? ORNIVAD_WINDOWS_BINARY : "";
}

std::string WhyNoWindowsBinary() {
    if (!WindowsBinary().empty()) return "";
    return std::string("no Windows program at ") + ORNIVAD_WINDOWS_BINARY +
           " to test (scripts/build-windows builds it)";
}

bool StartUnderWine(PtySession& session, const std::string& folder, const std::vector<std::string>& args) {
    SessionOptions options;
    options.argv = {ORNIVAD_WINE, WindowsBinary()};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.workingDirectory = folder;
    options.standardOutputOnTerminal = true;
    return StartSession(session, options);
}

void ExpectWineEndedWith(PtySession& session, int status, int timeoutMs) {
    const ExitResult result = WaitForExit(session, timeoutMs);
    ASSERT_TRUE(result.ended) << "still running\n" << DescribeScreen(session);
    ASSERT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.status, status);
}
