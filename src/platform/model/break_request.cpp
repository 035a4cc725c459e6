// The break request flag itself; acting on it is run/break.cpp.
#include "platform/model/break_request.h"

volatile std::sig_atomic_t BreakRequested = 0;
