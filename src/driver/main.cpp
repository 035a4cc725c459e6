// The entry point. Without arguments the whole run is the main menu; the
// command line (start.h) adds a data folder, help and the exports.
#include "driver/start.h"

int main(int argc, char* argv[]) { return StartFromCommandLine(argc, argv); }
