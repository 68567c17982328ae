#include "state/gzip_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <utility>

namespace {

// gzread and gzwrite take an unsigned count; larger blocks go in pieces of this size.
constexpr size_t kChunk = size_t{1} << 30;

GzipReadStatus statusOfStream(int errnum) {
  if (errnum == Z_OK) return GzipReadStatus::kOk;
  if (errnum == Z_BUF_ERROR) return GzipReadStatus::kTruncated;
  return GzipReadStatus::kDamaged;
}

// The folder of `path`, for flushing the rename to disk.

// zlib stops quietly when a file ends inside the last few bytes of a gzip stream once all
// content is out, so the trailer is compared here as well: a complete single stream ends with
// the CRC-32 and the length (mod 2^32) of its content, both little-endian.
bool trailerMatches(int fd, const uint8_t* content, size_t size) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_size < 18) return false;
  uint8_t trailer[8];
  if (::pread(fd, trailer, sizeof trailer, info.st_size - 8) != sizeof trailer) return false;
  auto le32 = [&](int at) {
    return static_cast<uint32_t>(trailer[at]) | static_cast<uint32_t>(trailer[at + 1]) << 8 |
           static_cast<uint32_t>(trailer[at + 2]) << 16 |
           static_cast<uint32_t>(trailer[at + 3]) << 24;
  };
  uLong crc = crc32_z(crc32(0L, Z_NULL, 0), content, size);
  return le32(0) == static_cast<uint32_t>(crc) && le32(4) == static_cast<uint32_t>(size);
}

}  // namespace

GzipReadResult readGzipFile(const std::string& path, uint8_t* buffer, size_t capacity) {
  GzipReadResult result{GzipReadStatus::kCannotOpen, 0};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return result;
  struct stat info;
  int streamFd = -1;
  gzFile gz = nullptr;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) streamFd = ::dup(fd);
  if (streamFd >= 0) gz = gzdopen(streamFd, "rb");
  if (!gz) {
    if (streamFd >= 0) ::close(streamFd);
    ::close(fd);
    return result;
  }

  bool failed = false;
  while (result.size < capacity) {
    size_t want = capacity - result.size;
    if (want > kChunk) want = kChunk;
    int got = gzread(gz, buffer + result.size, static_cast<unsigned>(want));
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    result.size += static_cast<size_t>(got);
  }

  // One more byte: either the content goes on, or the read reaches the end of the stream,
  // which is where zlib compares the check value.
  bool tooLong = false;
  if (!failed) {
    uint8_t probe;
    int got = gzread(gz, &probe, 1);
    if (got < 0)
      failed = true;
    else if (got > 0)
      tooLong = true;
  }

  int errnum = Z_OK;
  gzerror(gz, &errnum);
  bool compressed = gzdirect(gz) == 0;
  int closed = gzclose(gz);
  if (failed) {
    result.status = GzipReadStatus::kDamaged;
  } else if (tooLong) {
    result.status = GzipReadStatus::kTooLong;
  } else {
    result.status = statusOfStream(errnum);
    if (result.status == GzipReadStatus::kOk && closed != Z_OK)
      result.status = statusOfStream(closed);
    if (result.status == GzipReadStatus::kOk && compressed &&
        !trailerMatches(fd, buffer, result.size))
      result.status = GzipReadStatus::kTruncated;
  }
  ::close(fd);
  return result;
}

// ---------------------------------------------------------------------------------------------

GzipFileWriter::GzipFileWriter(std::string path) : file_(std::move(path)) {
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

bool GzipFileWriter::commit() {
  if (!ok_) {
    discard();
    return false;
  }
  int closed = gzclose(static_cast<gzFile>(gz_));
  gz_ = nullptr;
  ok_ = false;  // the writer is spent
  if (closed != Z_OK) {
    file_.discard();
    return false;
  }
  return file_.commit();
}
