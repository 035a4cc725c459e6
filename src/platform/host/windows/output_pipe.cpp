// The Windows console build: a pipe's size is set when it is made, by
// whoever makes it, so there is nothing to ask for here.
#include "platform/host/output_pipe.h"

void WidenStandardOutputPipe() {}
