#include "state/gzip_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "state/byte_hash.h"
#include "state/regular_file.h"

namespace {

// gzread and gzwrite take an unsigned count; larger blocks go in pieces of this size.
constexpr size_t kChunk = size_t{1} << 30;

// The file's bytes in pieces.
class FileInput {
 public:
  explicit FileInput(int fd) : fd_(fd) {}
  // The next piece, or false at the end of the file (failed() tells a read error).
  bool next(const uint8_t*& data, size_t& size) {
    for (;;) {
      const ssize_t got = ::read(fd_, piece_, sizeof piece_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed_ = true;
      if (got <= 0) return false;
      data = piece_;
      size = static_cast<size_t>(got);
      hash_ = fnv1a(data, size, hash_);
      read_ += size;
      return true;
    }
  }
  bool failed() const { return failed_; }
  // The tie of the bytes read so far.
  GameTie tie() const { return {hash_, read_}; }

 private:
  int fd_;
  bool failed_ = false;
  uint64_t hash_ = kFnvOffsetBasis;
  uint64_t read_ = 0;
  uint8_t piece_[size_t{1} << 16];
};

bool startsGzip(const uint8_t* data, size_t size) {
  return size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

// A file that is not gzip data: its bytes as they are.
GzipReadStatus copyPlain(FileInput& input, const uint8_t* data, size_t size, uint8_t* buffer,
                         size_t capacity, size_t& used) {
  do {
    const size_t fits = size < capacity - used ? size : capacity - used;
    std::memcpy(buffer + used, data, fits);
    used += fits;
    if (fits < size) return GzipReadStatus::kTooLong;
  } while (input.next(data, size));
  return input.failed() ? GzipReadStatus::kDamaged : GzipReadStatus::kOk;
}

// One gzip stream, decoded by zlib into the buffer. zlib compares the stream's check value
// and length with its trailer when it reaches the stream's end, so a stream that ends is
// intact; a file that ends before that is cut short, and bytes after it are refused.
GzipReadStatus inflateStream(FileInput& input, const uint8_t* data, size_t size, uint8_t* buffer,
                             size_t capacity, size_t& used) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return GzipReadStatus::kDamaged;
  GzipReadStatus status = GzipReadStatus::kOk;
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  uint8_t probe;  // once the buffer is full: does the content go on?
  for (;;) {
    if (z.avail_in == 0) {
      if (!input.next(data, size)) {
        status = input.failed() ? GzipReadStatus::kDamaged : GzipReadStatus::kTruncated;
        break;
      }
      z.next_in = const_cast<uint8_t*>(data);
      z.avail_in = static_cast<uInt>(size);
    }
    const bool full = used == capacity;
    const size_t room = full ? 1 : (capacity - used < kChunk ? capacity - used : kChunk);
    z.next_out = full ? &probe : buffer + used;
    z.avail_out = static_cast<uInt>(room);
    const int result = inflate(&z, Z_NO_FLUSH);
    const size_t produced = room - z.avail_out;
    if (full && produced > 0) {
      status = GzipReadStatus::kTooLong;
      break;
    }
    if (!full) used += produced;
    if (result == Z_STREAM_END) {
      const uint8_t* rest = nullptr;
      size_t restSize = 0;
      if (z.avail_in > 0 || input.next(rest, restSize)) status = GzipReadStatus::kDamaged;
      if (input.failed()) status = GzipReadStatus::kDamaged;
      break;
    }
    if (result != Z_OK && result != Z_BUF_ERROR) {
      status = GzipReadStatus::kDamaged;
      break;
    }
  }
  inflateEnd(&z);
  return status;
}

}  // namespace

GzipReadResult readGzipFile(const std::string& path, uint8_t* buffer, size_t capacity) {
  GzipReadResult result{GzipReadStatus::kCannotOpen, 0, {}};
  int fd = openRegularFile(path.c_str());
  if (fd < 0) return result;
  auto input = std::make_unique<FileInput>(fd);
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!input->next(data, size))
    result.status = input->failed() ? GzipReadStatus::kDamaged : GzipReadStatus::kOk;
  else if (startsGzip(data, size))
    result.status = inflateStream(*input, data, size, buffer, capacity, result.size);
  else
    result.status = copyPlain(*input, data, size, buffer, capacity, result.size);
  result.file = input->tie();
  ::close(fd);
  return result;
}

// ---------------------------------------------------------------------------------------------

GzipFileWriter::GzipFileWriter(std::string path, WriteRule rule) : file_(std::move(path), rule) {
  if (file_.fd() < 0) return;
  int streamFd = ::dup(file_.fd());
  if (streamFd >= 0) gz_ = gzdopen(streamFd, "wb9");
  if (!gz_) {
    if (streamFd >= 0) ::close(streamFd);
    discard();
    return;
  }
  ok_ = true;
}

GzipFileWriter::~GzipFileWriter() {
  discard();
}

void GzipFileWriter::discard() {
  if (gz_) {
    gzclose(static_cast<gzFile>(gz_));
    gz_ = nullptr;
  }
  file_.discard();
  ok_ = false;
  finished_ = false;
}

bool GzipFileWriter::write(const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (ok_ && size > 0) {
    size_t part = size > kChunk ? kChunk : size;
    int written = gzwrite(static_cast<gzFile>(gz_), bytes, static_cast<unsigned>(part));
    if (written <= 0 || static_cast<size_t>(written) != part) {
      ok_ = false;
      break;
    }
    bytes += part;
    size -= part;
  }
  return ok_;
}

bool GzipFileWriter::putByte(uint8_t byte) {
  if (ok_ && gzputc(static_cast<gzFile>(gz_), byte) != byte) ok_ = false;
  return ok_;
}

bool GzipFileWriter::closeStream() {
  if (finished_) return true;
  if (!ok_) {
    discard();
    return false;
  }
  int closed = gzclose(static_cast<gzFile>(gz_));
  gz_ = nullptr;
  if (closed != Z_OK) {
    discard();
    return false;
  }
  finished_ = true;
  return true;
}

bool GzipFileWriter::finish(std::string& bytes) {
  bytes.clear();
  if (!closeStream()) return false;
  if (file_.readBack(bytes)) return true;
  discard();
  return false;
}

bool GzipFileWriter::commit() {
  const bool closed = closeStream();
  ok_ = false;  // the writer is spent
  return closed && file_.commit();
}
