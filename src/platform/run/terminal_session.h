// Taking over the terminal at start-up: the terminal opened (with the way it
// sends its input), or the program ended when there is no terminal to draw
// on.
#pragma once

// Takes over the terminal (host/terminal.h OpenTerminal), or ends the
// program with status 1 and the reason on standard error.
void StartTerminal();
