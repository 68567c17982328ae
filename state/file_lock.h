// Advisory locks between games that share a folder: a lock file beside the file it guards
// (NAME.lock), locked with flock() while the holder lives. The lock file is never followed
// through a link and holds nothing; the lock goes with the process that held it.
#pragma once

#include <string>

class FileLock {
 public:
  // Locks `lockPath`, waiting at most `waitMilliseconds` for another holder to let go.
  FileLock(const std::string& lockPath, int waitMilliseconds);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // True when this object holds the lock.
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The lock file of `path`: the same name with ".lock" added.
std::string lockPathFor(const std::string& path);
