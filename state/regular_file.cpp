#include "state/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The descriptor, or -1 with the reason in `why`.
int openRegular(const char* path, FileRead& why) {
  why = FileRead::kCannotRead;
  if (!path) return -1;
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) why = FileRead::kMissing;
    // A device that cannot be opened is still no file of ours.
    if (errno == ENXIO || errno == ENODEV) why = FileRead::kNotRegular;
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = FileRead::kNotRegular;
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never wait anyway; the flag goes, so that nothing is surprised.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  why = FileRead::kOk;
  return fd;
}

}  // namespace

int openRegularFile(const char* path) {
  FileRead ignored;
  return openRegular(path, ignored);
}

FILE* fopenRegularFile(const char* path) {
  int fd = openRegularFile(path);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

FileRead readRegularFile(const std::string& path, size_t maxSize, std::string& out) {
  out.clear();
  FileRead result;
  const int fd = openRegular(path.c_str(), result);
  if (fd < 0) return result;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = FileRead::kCannotRead;
      break;
    }
    if (got == 0) break;
    if (static_cast<size_t>(got) > maxSize - out.size()) {
      result = FileRead::kTooLarge;
      break;
    }
    out.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  if (result != FileRead::kOk) out.clear();
  return result;
}

const char* fileReadProblem(FileRead result) {
  switch (result) {
    case FileRead::kOk:
      return "was read";
    case FileRead::kMissing:
      return "does not exist";
    case FileRead::kNotRegular:
      return "is not a regular file";
    case FileRead::kCannotRead:
      return "cannot be read";
    case FileRead::kTooLarge:
      return "is too large";
  }
  return "cannot be read";
}
