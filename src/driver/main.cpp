// The entry point: the program takes no arguments and its whole run is the
// main menu.
#include "driver/main_menu.h"
#include "platform/run/runtime.h"

int main() { RunToTheEnd(RunMainMenu); }
