// The program's whole run: start the platform services, show the main menu
// until "Exeunt" is chosen, run the chosen viewer, end with status 0. The
// viewers are in records/viewers.h.
#pragma once

[[noreturn]] void RunMainMenu();
