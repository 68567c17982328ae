// Opening a file to read it, for every reader of the game's files. The open never waits: a
// FIFO, a device or a folder would block a read or make no sense, so anything that is not a
// regular file is refused as if it could not be opened.
#pragma once

#include <cstdio>

// A read-only descriptor of the regular file at `path`, or -1.
int openRegularFile(const char* path);
// The same as a stdio stream in binary mode, or nullptr.
FILE* fopenRegularFile(const char* path);
