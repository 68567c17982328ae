// Small TGA files built in memory for the tests, and a place on disk to put them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The 18-byte header of a true-colour TGA of `type` (2 raw, 10 run-length).
inline Bytes tgaHeader(uint8_t type, unsigned width, unsigned height, uint8_t bits) {
  Bytes h(18, 0);
  h[2] = type;
  h[12] = width & 0xFF;
  h[13] = (width >> 8) & 0xFF;
  h[14] = height & 0xFF;
  h[15] = (height >> 8) & 0xFF;
  h[16] = bits;
  return h;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `count` copies of `pixel`.
inline Bytes repeated(const Bytes& pixel, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out = out + pixel;
  return out;
}

// Writes `bytes` into a fresh file of the test's temporary folder; returns its path.
inline std::string writeTempFile(const Bytes& bytes) {
  std::string path = ::testing::TempDir() + "vq_tga_XXXXXX";
  const int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  if (fd < 0) return path;
  FILE* f = fdopen(fd, "wb");
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

// A file removed when the test ends.
struct TempTga {
  explicit TempTga(const Bytes& bytes) : path(writeTempFile(bytes)) {}
  ~TempTga() { unlink(path.c_str()); }
  std::string path;
};
