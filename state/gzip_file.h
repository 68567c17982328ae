// Reading and writing the game's gzip files (saved games, the highscore table).
//
// Writing replaces a file atomically: the data goes to a temporary file in the same folder,
// which is flushed to disk and renamed over the old file only when everything was written.
// A failed or interrupted write leaves the old file as it was.
//
// Reading takes the whole decompressed content into a caller's buffer and says how the stream
// ended, so that a caller can refuse a short or damaged file before it uses any of it. A file
// that is not gzip-compressed is read as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/atomic_file.h"
#include "state/sidecar.h"

// How a read of a gzip file went.
enum class GzipReadStatus {
  kOk,          // the whole content fitted the buffer and the gzip stream ended intact
  kCannotOpen,  // the file could not be opened
  kTooLong,     // the content goes on beyond the buffer (the buffer holds its start)
  kTruncated,   // the file ends inside a gzip stream (the buffer holds what came before)
  kDamaged,     // the compressed data or its check value is wrong
};

struct GzipReadResult {
  GzipReadStatus status;
  size_t size;   // bytes placed in the buffer
  GameTie file;  // of the file's bytes as read (all of them when status is kOk)
};

// Reads the content of `path` into `buffer` (at most `capacity` bytes). Gzip data must be
// one stream, decoded to its end (where zlib verifies its check value and length) with
// nothing after it.
GzipReadResult readGzipFile(const std::string& path, uint8_t* buffer, size_t capacity);

// Writes one gzip file (mode "wb9") through a temporary file beside `path`; commit() renames
// it over `path`. Without a successful commit() the temporary file is removed and `path` is
// left untouched.
class GzipFileWriter {
 public:
  explicit GzipFileWriter(std::string path, WriteRule rule = WriteRule::kChosenFile);
  ~GzipFileWriter();
  GzipFileWriter(const GzipFileWriter&) = delete;
  GzipFileWriter& operator=(const GzipFileWriter&) = delete;

  // False once anything failed (including the creation of the temporary file).
  bool ok() const { return ok_; }
  // One gzwrite of `size` bytes.
  bool write(const void* data, size_t size);
  // One gzputc.
  bool putByte(uint8_t byte);
  // Ends the gzip stream; `bytes` gets the whole file as it will be renamed into place. After
  // it only commit() is left to do. False when anything failed.
  bool finish(std::string& bytes);
  // Ends the stream (unless finish() did), flushes the file to disk and renames it over the
  // target. True when the target now holds exactly what was written.
  bool commit();

 private:
  void discard();
  bool closeStream();

  AtomicFile file_;     // the temporary file, kept open for the flush to disk
  void* gz_ = nullptr;  // the gzip stream on a duplicate of its descriptor
  bool ok_ = false;
  bool finished_ = false;  // the stream is closed, the file complete
};
