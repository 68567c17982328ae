// A file in memory with a path, so that the file readers can be fuzzed through their real
// open-and-read path without touching the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Replaces the content of the one in-memory file and returns its path.
inline std::string memoryFileWith(const uint8_t* data, size_t size) {
  static int fd = memfd_create("vq_fuzz_input", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0) return "/nonexistent";
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return path;
}
