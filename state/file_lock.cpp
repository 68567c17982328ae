/*
 * Holds the lock through an open descriptor: after construction `fd_` is -1 unless flock()
 * succeeded, and closing it lets the lock go while the file itself stays on disk.
 */
#include "state/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr int kRetryMilliseconds = 10;

}  // namespace

FileLock::FileLock(const std::string& lockPath, int waitMilliseconds) {
  // O_NOFOLLOW: a link planted on the name is not followed; O_NONBLOCK: a FIFO does not wait.
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  struct stat info;
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  for (int waited = 0;; waited += kRetryMilliseconds) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    // With a wait of 25 the tries come at 0, 10, 20 and 30 counted milliseconds; a wait of 0 still
    // makes one try.
    if (waited >= waitMilliseconds) break;
    ::usleep(kRetryMilliseconds * 1000);
  }
  ::close(fd_);
  fd_ = -1;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so its destructor does not close the descriptor that moved here.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::string lockPathFor(const std::string& path) {
  return path + ".lock";
}
