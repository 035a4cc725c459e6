// The Windows build of Ornivad (ornivad.exe) run under Wine from the Linux
// test build: where the program is, the skip when it has not been built, and
// its start in a pseudo-terminal read back through libvterm. Wine's settings
// (WINEPREFIX, a fresh prefix made for each test run, WINEDEBUG and the DLL
// overrides) come from the environment that ctest sets; scripts/test-windows
// runs these tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/pty_session.h"

// Wine's first start in a prefix takes a second or more; a loaded machine
// running tests side by side may take several.
constexpr int kWineStartMs = 20000;

// The Windows program's path, or "" when there is no such file.
std::string WindowsBinary();

// Why a test that needs the Windows program cannot run: "" when it is there.
std::string WhyNoWindowsBinary();

// Skips the current test, saying why, when the Windows program is missing.
#define SKIP_WITHOUT_WINDOWS_BINARY()                                     \
    do {                                                                  \
        if (const std::string why = WhyNoWindowsBinary(); !why.empty()) { \
            GTEST_SKIP() << why;                                          \
        }                                                                 \
    } while (false)

// Starts `wine ornivad.exe` with `args` in `folder`, in an 80x25 pty. Its
// standard output stays on the pty, as in a Windows console (Wine draws the
// console only where standard output or standard error is a terminal); its
// standard error goes to a file.
bool StartUnderWine(PtySession& session, const std::string& folder, const std::vector<std::string>& args = {});

// Asserts that the child ends by exit with `status` within `timeoutMs`.
void ExpectWineEndedWith(PtySession& session, int status, int timeoutMs = kWaitMs);
