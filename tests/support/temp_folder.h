// A private folder for tests that read and write files, removed with everything in it when
// the test ends, and whole-file helpers to go with it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Creates a uniquely named folder under the test temp directory and deletes it with its contents
// on destruction; the free functions read and write whole files. Copying is disabled because two
// owners would remove the same folder.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "vq_files_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `tmpl` holds the real name afterwards; on
    // failure dir_ stays empty.
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    EXPECT_FALSE(dir_.empty()) << "no temporary folder";
  }
  ~TempFolder() {
    // Without a folder there is nothing to remove.
    if (dir_.empty()) return;
    ::chmod(dir_.c_str(), 0755);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

using Bytes = std::vector<uint8_t>;

inline Bytes readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty result, just like an empty file.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string readFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  // Existing content is replaced, and binary mode keeps bytes unchanged.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
inline void writeFileBytes(const std::string& path, const Bytes& data) {
  writeFileBytes(path, data.data(), data.size());
}
