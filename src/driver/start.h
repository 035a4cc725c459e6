// What the program does with its command line: help, version and usage
// errors are written at once; then the data folder is entered, and either
// the export runs (export_run.h) or the full-screen viewer (main_menu.h).
#pragma once

// Returns the exit status for the modes that end here; the viewer never
// returns (it ends through EndProgram).
int StartFromCommandLine(int argc, char* const argv[]);
