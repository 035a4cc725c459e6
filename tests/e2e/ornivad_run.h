// What the end-to-end tests do with a run of the built `ornivad`: a run in
// a folder of its own, started (at its main menu), and checked with gtest
// for how it ended and that the terminal was given back. The readings of
// its screens, which the bench shares, are ornivad_screen.h.
#pragma once

#include <string>

#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"

// One run of the program: a fresh folder for its data and the pty it runs in.
struct OrnivadRun {
    TempFolder folder;
    PtySession session;
    // The zvk folder below `folder`, or the file `name` in it.
    std::string Zvk(const std::string& name = "") const {
        return folder.path + "/zvk" + (name.empty() ? "" : "/" + name);
    }
};

// Starts the built `ornivad` with `folder` as its working directory.
bool StartOrnivad(PtySession& session, const std::string& folder, int columns = 80, int rows = 25);

// Starts the built `ornivad` in `folder` and asserts that its main menu
// comes, highlight on "View Hosts".
void StartAtMainMenu(PtySession& session, const std::string& folder, int columns = 80, int rows = 25);

// Asserts that the child ends by exit with `status`.
void ExpectEndedWith(PtySession& session, int status);

// Checks that the terminal was given back: cursor shown, alternate screen
// left, no mouse reporting asked for any more.
void ExpectTerminalRestored(const PtySession& session);
