// A fresh temporary folder that is the working directory while the object lives; removed
// with everything in it afterwards.
#pragma once

#include <filesystem>

#include "support/temp_folder.h"

class TempWorkingDir {
 public:
  TempWorkingDir();
  ~TempWorkingDir();
  TempWorkingDir(const TempWorkingDir&) = delete;
  TempWorkingDir& operator=(const TempWorkingDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  TempFolder folder_;
  std::filesystem::path path_, previous_;
};
