// Opening a file to read it, for every reader of the game's files. The open never waits: a
// FIFO, a device or a folder would block a read or make no sense, so anything that is not a
// regular file is refused as if it could not be opened.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A read-only descriptor of the regular file at `path`, or -1.
int openRegularFile(const char* path);
// The same as a stdio stream in binary mode, or nullptr.
FILE* fopenRegularFile(const char* path);

// How a whole-file read went.
enum class FileRead {
  kOk,
  kMissing,     // nothing of that name
  kNotRegular,  // a FIFO, a device, a folder or a socket
  kCannotRead,  // no permission, or a read error
  kTooLarge,    // longer than the reader takes
};

// Reads the whole regular file at `path`, at most `maxSize` bytes, into `out` (empty unless
// kOk). Never waits on a FIFO or a device.
FileRead readRegularFile(const std::string& path, size_t maxSize, std::string& out);
// Why a read other than kOk failed, as a phrase that follows the file's name ("is not a
// regular file").
const char* fileReadProblem(FileRead result);
