// Standard output made ready for a long stream of data (the exports and
// --pack): when it is a pipe, the pipe is asked to hold a megabyte, so that
// the writer and the reader change places a few times a megabyte instead of
// every 64 KiB. Writing is terminal.h's WriteStandardOutput.
#pragma once

// Asks for the larger pipe; anything else as standard output (a file, a
// terminal) or a system that refuses keeps what it has. Never fails.
void WidenStandardOutputPipe();
