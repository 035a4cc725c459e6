// The break request flag itself; acting on it is run/break.cpp.
#include "platform/model/break_request.h"

std::atomic<int> BreakRequested = 0;
static_assert(std::atomic<int>::is_always_lock_free);
