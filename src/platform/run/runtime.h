// The run-time services: exit routines and the one way out of the program.
// Every end, normal or not, goes through EndProgram: the exit routines run
// last-installed-first, the terminal is restored, a message (if any) goes
// to standard output, and the process exits with its status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Prepares the run-time services. Call first of all.
void StartRunTime();

// Adds a routine to run at every end, before the terminal is restored.
void AddExitRoutine(void (*routine)());

// Ends the program: exit routines, terminal restored, `message` to standard
// output, `detail` (one line, without its end) to standard error, exit with
// `status`.
[[noreturn]] void EndProgram(int status, std::string_view message = {}, std::string_view detail = {});

// Ends the program after a failed file operation: "Runtime error NNN at
// SSSS:OOOO." on standard output, status `code`. `place` names the failed
// check; `detail` (the path and the system's reason) goes to standard error.
[[noreturn]] void StopOnRunError(int code, uint32_t place, std::string_view detail = {});

// Runs `program`, the program's whole run. Memory that cannot be had ends it
// through EndProgram like any other end: the terminal given back, status 1
// and one line on standard error, instead of an abort.
[[noreturn]] void RunToTheEnd(void (*program)());

// The exact message of a run-time stop, for `code` and `place`.
std::string RunErrorMessage(int code, uint32_t place);
